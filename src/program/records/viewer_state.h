// The picture viewer's state: the scroll's velocity and position, the scan line shown, the row
// of the picture at the top of text memory, the frame's scancode and the pause counter.
#pragma once

#include <cstdint>
#include <string>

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
    // The window of the picture in text memory: its rows, the rows a window step moves, and the
    // bytes of one picture row (and of one text memory line) -- 125, 100 and 160 for 80 columns.
    uint16_t window_rows = 125;
    uint16_t window_step = 100;
    uint32_t line_bytes = 160;
    // The cells a unit of the CRT controller's start address and offset spans: 1 in word mode;
    // 2 in doubleword mode, which a text memory line wider than 510 cells takes.
    uint8_t address_cells = 1;
    // Where the window is (B800h, 32 KiB; or A000h, all 128 KiB of text memory), the scan lines
    // of a character row and the rows on the screen (16 and 25 in mode 3's font).
    uint16_t text_segment = 0xB800;
    uint32_t text_bytes = 32768;
    uint8_t cell_height = 16;
    uint16_t screen_rows = 25; // 400 / cell_height: up to 400 rows of a one-line font
    // The pan across a picture wider than the screen, in the same units as the vertical scroll
    // (1/512 of a pixel), up to pan_limit pixels; a character is glyph_width pixels wide.
    int32_t pan_velocity = 0;
    int32_t pan_position = 0;
    int32_t pan_limit = 0;
    uint8_t glyph_width = 9;
    // The picture row the view opens at: 0, or where a playback left the screen.
    uint32_t start_row = 0;

    // The extended view's keys. PgDn and PgUp glide to a screen further on or back: the
    // place the glide ends, in the position's units from the picture's top.
    bool page_glide = false;
    int64_t page_target = 0;
    // A key the view ends its frame loop for: F1 or F3 (a screen shown over the view, which
    // then goes on), or q (the view leaves, as Escape does).
    uint8_t screen_key = 0;
    bool leave = false;
    // The make code the key that closed such a screen left in port 60h: no key to the view
    // until the port holds another.
    uint8_t stale_scancode = 0;
    // Tab's status line: the name it shows, and the text memory row it stands in (-1: none).
    bool status_shown = false;
    int32_t status_row = -1;
    std::string name;
    // What c (copy) did, shown on the status line in its text's place until the next key.
    std::string notice;
};

// A picture played at a line speed: the retraces since it began, the bytes the line has
// brought by then, the picture row at the screen's top, and the key that ended it early
// (character code, and scan code after a 0; both 0 when the bytes ran out).
struct PlaybackState {
    uint64_t frames = 0;
    uint32_t released = 0;
    uint32_t top_row = 0;
    uint8_t key = 0;
    uint8_t key_scan = 0;
};
