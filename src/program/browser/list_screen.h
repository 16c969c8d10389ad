// The list screen: the visible rows of the file list drawn into the list image over the
// built-in frame picture, then shown on the display after a vertical retrace.
#pragma once

#include "program/browser/frame_screen.h"

#include <cstdint>

struct Program;

void draw_file_list(Program& p, uint8_t full);

// The list image copied whole into text video memory.
void copy_list_screen_to_video(Program& p);

// The background of the selection bar: blue where it stands, black where it has left.
constexpr uint8_t kBarOn = 0x10;
constexpr uint8_t kBarOff = 0x00;
// The selection bar on the row of the list's cursor, in the screen at segment (the list image
// or text video memory), which becomes the video kit's target screen.
void draw_selection_bar(Program& p, uint16_t segment, uint8_t background);
