// The momentum scroll over an interpreted picture: the view accelerated by the arrow keys,
// gliding on and slowed by friction, frame by frame until Escape or End.
#pragma once

#include "program/records/viewer_state.h"

#include <cstdint>

struct Program;

constexpr int32_t scroll_acceleration = 150;

// Whether all of text memory holds a window for rows of line_cells cells in a font of
// cell_height lines (1-32): a screen's rows and at least one row to step by.
bool window_holds(int32_t line_cells, int cell_height);

// Shows the interpreted picture in RenderBuffer (rendered_rows set): the view from its start
// state (the top of the picture, or ViewerState::start_row) through the frame loop to the
// return to text mode 3.
void scroll_picture(Program& p);
// The end of the view: the keys typed during it dropped, text mode 3 set, the cursor hidden.
void leave_view(Program& p);
// The window of the picture in text memory sized for its layout: the rows it holds, the rows a
// window step moves, the text memory line, where text memory is, and the pan's limit.
void size_window(Program& p);
// `rows` rows of RenderBuffer from row `first` into text memory from its start, or from its
// row `at`.
void copy_rows(Program& p, uint32_t first, uint32_t rows);
void copy_rows_at(Program& p, uint32_t first, uint32_t rows, uint32_t at);
// The same in three steps, for the extended view, which shows its screens between them: the
// start state set and the window shown; the frames until one ends the loop (Escape, End, or
// one of the extended view's keys that asks for a screen or leaves); the view shown again
// where it stood after a screen in its place.
void begin_scroll(Program& p);
void run_scroll(Program& p);
void resume_scroll(Program& p);
// One frame of the scroll; true when the frame's scancode ends the view.
bool scroll_frame(Program& p);
