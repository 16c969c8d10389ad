// The picture's layout in the extended view: width, iCE colours, font and letter spacing from
// the SAUCE record at the end of the loaded bytes, as the interpreter and the viewer use them.
#pragma once

#include "program/records/profile.h"

#include <cstdint>

struct Program;

// The layout for the loaded picture: the profile's values, then what its SAUCE sets.
PictureLayout picture_layout(const Program& p);

// What a SAUCE record's ANSiFlags and font name (TInfoS) say of a picture's look, over the
// layout's values: iCE (bit 0; never turned off), letter spacing (bits 1-2: 1 for 8 dots, 2 for
// 9, else unchanged), aspect (bits 3-4), and the catalogue's font of that name (null for the VGA
// font, and for a name the catalogue does not hold); an Amiga font without a spacing of its own
// gets the 8 dots it was drawn in. The record's type is not looked at.
void apply_sauce_look(const uint8_t* record, PictureLayout& layout);

// The layout taken over for the next interpretation: the cursor's right bound and line wrap.
void apply_picture_layout(Program& p, const PictureLayout& layout);
