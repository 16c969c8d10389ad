// The list screen: the visible rows of the file list drawn into the list image over the
// built-in frame picture, then shown on the display after a vertical retrace.
#pragma once

#include <array>
#include <cstdint>

struct Program;

extern const std::array<uint8_t, 4000> FrameScreen;

void draw_file_list(Program& p, uint8_t full);
