// The picture viewer's state: the scroll's velocity and position, the scan line shown, the row
// of the picture at the top of text memory, the frame's scancode and the pause counter.
#pragma once

#include <cstdint>

struct ViewerState {
    int32_t velocity = 0;
    int32_t position = 0;
    int32_t scan_line = 0;
    uint16_t window_row = 0;
    uint8_t frame_scancode = 0;
    volatile uint32_t pause_counter = 0;
    // The window of the picture in text memory: its rows, the rows a window step moves, and the
    // bytes of one picture row (and of one text memory line) -- 125, 100 and 160 for 80 columns.
    uint16_t window_rows = 125;
    uint16_t window_step = 100;
    uint32_t line_bytes = 160;
};
