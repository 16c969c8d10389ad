// The momentum scroll over an interpreted picture: a window of 125 rows of RenderBuffer in
// text memory, moved through in steps of 100 rows, and the frame loop that accelerates the
// view with the arrow keys, lets it glide and slows it by friction.
#include "viewer/momentum_scroll.h"

#include "platform/devices/ports.h"
#include "platform/runtime/console.h"
#include "program/program.h"
#include "program/scan_codes.h"
#include "screen/markup.h"
#include "viewer/scroll_position.h"

#include <cstring>

namespace {

// Bytes of text memory and of RenderBuffer: a row of 80 cells, a screen of 25 rows, the window
// of 125 rows and the step by which it moves.
constexpr int kRowBytes = 160;
constexpr int kScreenBytes = 25 * kRowBytes;
constexpr int kWindowBytes = 125 * kRowBytes;
constexpr int kStepBytes = kWindowStepRows * kRowBytes;

uint8_t* video(Program& p) {
    return p.m.segment(segment::kColourText);
}

// The view's top has passed row 100 of the window: the window moves 100 rows down the picture.
void forward_window_step(Program& p) {
    ViewerState& v = p.viewer;
    std::memcpy(video(p), video(p) + kStepBytes, kScreenBytes);
    v.position = v.velocity + scroll_acceleration;
    set_scroll_position(p, static_cast<uint16_t>(v.position / kUnitsPerScanLine));
    v.window_row = static_cast<uint16_t>(v.window_row + kWindowStepRows);
    std::memcpy(video(p), p.render_buffer + v.window_row * kRowBytes, kWindowBytes);
}

// The view's top has passed above row 0 of the window: the window moves 100 rows up.
void backward_window_step(Program& p) {
    ViewerState& v = p.viewer;
    std::memcpy(video(p) + kStepBytes, video(p), kScreenBytes);
    v.position = v.velocity + kWindowStepScanLines * kUnitsPerScanLine + scroll_acceleration;
    set_scroll_position(p, static_cast<uint16_t>(v.position / kUnitsPerScanLine));
    v.window_row = static_cast<uint16_t>(v.window_row - kWindowStepRows);
    std::memcpy(video(p), p.render_buffer + v.window_row * kRowBytes, kStepBytes);
}

// Keeps the view's top row at most rendered_rows - 25, pulling an overshoot back. A picture of
// 25 rows or fewer gets the same stop, which holds its top at row 0: the window never moves.
void bottom_stop(Program& p) {
    ViewerState& v = p.viewer;
    int32_t limit = v.position / kUnitsPerRow + v.window_row + 25;
    if (p.rendered_rows < limit && v.frame_scancode != scan::kUp) {
        v.velocity = 0;
        v.position -= scroll_acceleration;
        if (v.position < 0) v.position = 0;
    }
}

} // namespace

bool scroll_frame(Program& p) {
    ViewerState& v = p.viewer;
    v.pause_counter = 0; // the busy pause
    while (v.pause_counter != 1000) {
        v.pause_counter = v.pause_counter + 1;
    }
    if (con_key_pressed(p.m)) con_read_key(p.m);
    v.frame_scancode = p.m.in8(port::kKeyboardData);
    uint8_t key = v.frame_scancode;

    // These steps use the scan line of the previous frame.
    if (key == scan::kDown && v.scan_line < kWindowStepScanLines && v.velocity < kTopSpeed) {
        v.velocity += scroll_acceleration;
    }
    if (key == scan::kUp && (v.window_row > 0 || v.scan_line > 0) && v.velocity > -kTopSpeed) {
        v.velocity -= scroll_acceleration;
    }
    if (key == scan::kKeypad5) v.velocity = 0;
    if (v.scan_line >= kWindowStepScanLines) {
        forward_window_step(p);
    } else {
        bottom_stop(p);
    }
    if (v.scan_line < 0 && v.window_row > 0) backward_window_step(p);

    // Friction.
    if (key != scan::kUp && v.velocity < 0) v.velocity += scroll_acceleration;
    if (key != scan::kDown && v.velocity > 0) v.velocity -= scroll_acceleration;

    v.position += v.velocity;
    if (v.position < 0 && v.window_row == 0) {
        v.position = 0;
        v.velocity = 0;
    }
    v.scan_line = v.position / kUnitsPerScanLine;
    set_scroll_position(p, static_cast<uint16_t>(v.scan_line));
    return key == scan::kEscape || key == scan::kEnd;
}

void scroll_picture(Program& p) {
    ViewerState& v = p.viewer;
    v.velocity = 0;
    v.position = 0;
    v.scan_line = 0;
    v.window_row = 0;
    std::memcpy(video(p), p.render_buffer, kWindowBytes);
    hide_cursor(p);
    if (p.rendered_rows < 25) {
        // A picture that fits on the screen waits for Escape or End; the frame loop then reads
        // that make code again and ends after its first frame.
        uint8_t scancode;
        do {
            scancode = p.m.in8(port::kKeyboardData);
        } while (scancode != scan::kEscape && scancode != scan::kEnd);
    }
    while (!scroll_frame(p)) {
    }

    // Nothing typed during the view reaches the list.
    while (con_key_pressed(p.m)) con_read_key(p.m);
    con_text_mode3(p.m); // clears the screen; start address and preset row scan back to 0
    hide_cursor(p);
}
