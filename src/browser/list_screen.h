// The list screen: the visible rows of the file list drawn into the list image over the
// built-in frame picture, then shown on the display after a vertical retrace.
#pragma once

#include "browser/frame_screen.h"

#include <cstdint>

struct Program;

void draw_file_list(Program& p, uint8_t full);
