// The picture's layout in the extended view: width, iCE colours, font and letter spacing from
// the SAUCE record at the end of the loaded bytes, as the interpreter and the viewer use them.
#pragma once

#include "program/profile.h"

#include <cstdint>

struct Program;

// The layout for the loaded picture: the profile's values, then what its SAUCE sets.
PictureLayout picture_layout(const Program& p);

// The layout taken over for the next interpretation: the cursor's right bound and line wrap.
void apply_picture_layout(Program& p, const PictureLayout& layout);
