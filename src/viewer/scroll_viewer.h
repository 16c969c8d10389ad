// The picture viewer: a picture shown full-screen and moved by single scan lines with the CRT
// controller's start address and preset row scan, with momentum and friction.
#pragma once

#include <cstdint>

struct Program;

constexpr int32_t scroll_acceleration = 150;

struct ViewerState {
    int32_t velocity = 0;
    int32_t position = 0;
    int32_t scan_line = 0;
    uint16_t window_row = 0;
    uint8_t frame_scancode = 0;
    volatile uint32_t pause_counter = 0;
};

// Shows the selected picture entry: loads it, interprets it and scrolls it until Escape or End.
void view_picture(Program& p);
// Shows the interpreted picture in RenderBuffer (rendered_rows set): the view from its start
// state through the frame loop to the return to text mode 3.
void scroll_picture(Program& p);
// One frame of the scroll; true when the frame's scancode ends the view.
bool scroll_frame(Program& p);
void set_scroll_position(Program& p, uint16_t scan_line);
