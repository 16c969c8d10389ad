// The momentum scroll over an interpreted picture: the view accelerated by the arrow keys,
// gliding on and slowed by friction, frame by frame until Escape or End.
#pragma once

#include "program/viewer_state.h"

#include <cstdint>

struct Program;

constexpr int32_t scroll_acceleration = 150;

// Whether all of text memory holds a window for rows of line_cells cells in a font of
// cell_height lines (1-32): a screen's rows and at least one row to step by.
bool window_holds(int32_t line_cells, int cell_height);

// Shows the interpreted picture in RenderBuffer (rendered_rows set): the view from its start
// state through the frame loop to the return to text mode 3.
void scroll_picture(Program& p);
// One frame of the scroll; true when the frame's scancode ends the view.
bool scroll_frame(Program& p);
