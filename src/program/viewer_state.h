// The picture viewer's state: the scroll's velocity and position, the scan line shown, the row
// of the picture at the top of text memory, the frame's scancode and the pause counter.
#pragma once

#include <cstdint>

// The scroll's fixed-point units: position and velocity count 1/512 of a scan line, so a text
// row of 16 scan lines is 8192 units. The window of 125 rows in text memory moves by 100 rows,
// 1600 scan lines; the velocity is held within 10000 units a frame either way.
constexpr int32_t kUnitsPerScanLine = 512;
constexpr int32_t kScanLinesPerRow = 16;
constexpr int32_t kUnitsPerRow = kUnitsPerScanLine * kScanLinesPerRow;
constexpr int32_t kWindowStepRows = 100;
constexpr int32_t kWindowStepScanLines = kWindowStepRows * kScanLinesPerRow;
constexpr int32_t kTopSpeed = 10000;

struct ViewerState {
    int32_t velocity = 0;
    int32_t position = 0;
    int32_t scan_line = 0;
    uint16_t window_row = 0;
    uint8_t frame_scancode = 0;
    volatile uint32_t pause_counter = 0;
};
