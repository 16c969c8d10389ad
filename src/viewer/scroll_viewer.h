// The picture viewer: a picture shown full-screen and moved by single scan lines with the CRT
// controller's start address and preset row scan, with momentum and friction.
#pragma once

#include "program/viewer_state.h"

#include <cstdint>

struct Program;

constexpr int32_t scroll_acceleration = 150;

// Shows the selected picture entry: loads it, interprets it and scrolls it until Escape or End.
void view_picture(Program& p);
// Shows the interpreted picture in RenderBuffer (rendered_rows set): the view from its start
// state through the frame loop to the return to text mode 3.
void scroll_picture(Program& p);
// One frame of the scroll; true when the frame's scancode ends the view.
bool scroll_frame(Program& p);
void set_scroll_position(Program& p, uint16_t scan_line);
