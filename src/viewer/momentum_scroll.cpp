// The momentum scroll over an interpreted picture: a window of 125 rows of RenderBuffer in
// text memory, moved through in steps of 100 rows, and the frame loop that accelerates the
// view with the arrow keys, lets it glide and slows it by friction.
#include "viewer/momentum_scroll.h"

#include "platform/runtime/console.h"
#include "program/program.h"
#include "screen/markup.h"
#include "viewer/scroll_position.h"

#include <cstring>

namespace {

constexpr uint8_t kScanEscape = 0x01;
constexpr uint8_t kScanEnd = 0x4F;
constexpr uint8_t kScanUp = 0x48;
constexpr uint8_t kScanDown = 0x50;
constexpr uint8_t kScanKeypad5 = 0x4C;

uint8_t* video(Program& p) {
    return p.m.segment(0xB800);
}

// The view's top has passed row 100 of the window: the window moves 100 rows down the picture.
void forward_window_step(Program& p) {
    ViewerState& v = p.viewer;
    std::memcpy(video(p), video(p) + 16000, 4000);
    v.position = v.velocity + scroll_acceleration;
    set_scroll_position(p, static_cast<uint16_t>(v.position / 512));
    v.window_row = static_cast<uint16_t>(v.window_row + 100);
    std::memcpy(video(p), p.render_buffer + v.window_row * 160, 20000);
}

// The view's top has passed above row 0 of the window: the window moves 100 rows up.
void backward_window_step(Program& p) {
    ViewerState& v = p.viewer;
    std::memcpy(video(p) + 16000, video(p), 4000);
    v.position = v.velocity + 819200 + scroll_acceleration; // 819200: 1600 scan lines
    set_scroll_position(p, static_cast<uint16_t>(v.position / 512));
    v.window_row = static_cast<uint16_t>(v.window_row - 100);
    std::memcpy(video(p), p.render_buffer + v.window_row * 160, 16000);
}

// Keeps the view's top row at most rendered_rows - 25, pulling an overshoot back. A picture of
// 25 rows or fewer gets the same stop, which holds its top at row 0: the window never moves.
void bottom_stop(Program& p) {
    ViewerState& v = p.viewer;
    int32_t limit = v.position / 8192 + v.window_row + 25;
    if (p.rendered_rows < limit && v.frame_scancode != kScanUp) {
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
    v.frame_scancode = p.m.in8(0x60);
    uint8_t key = v.frame_scancode;

    // These steps use the scan line of the previous frame.
    if (key == kScanDown && v.scan_line < 1600 && v.velocity < 10000) {
        v.velocity += scroll_acceleration;
    }
    if (key == kScanUp && (v.window_row > 0 || v.scan_line > 0) && v.velocity > -10000) {
        v.velocity -= scroll_acceleration;
    }
    if (key == kScanKeypad5) v.velocity = 0;
    if (v.scan_line >= 1600) {
        forward_window_step(p);
    } else {
        bottom_stop(p);
    }
    if (v.scan_line < 0 && v.window_row > 0) backward_window_step(p);

    // Friction.
    if (key != kScanUp && v.velocity < 0) v.velocity += scroll_acceleration;
    if (key != kScanDown && v.velocity > 0) v.velocity -= scroll_acceleration;

    v.position += v.velocity;
    if (v.position < 0 && v.window_row == 0) {
        v.position = 0;
        v.velocity = 0;
    }
    v.scan_line = v.position / 512;
    set_scroll_position(p, static_cast<uint16_t>(v.scan_line));
    return key == kScanEscape || key == kScanEnd;
}

void scroll_picture(Program& p) {
    ViewerState& v = p.viewer;
    v.velocity = 0;
    v.position = 0;
    v.scan_line = 0;
    v.window_row = 0;
    std::memcpy(video(p), p.render_buffer, 20000);
    hide_cursor(p);
    if (p.rendered_rows < 25) {
        // A picture that fits on the screen waits for Escape or End; the frame loop then reads
        // that make code again and ends after its first frame.
        uint8_t scancode;
        do {
            scancode = p.m.in8(0x60);
        } while (scancode != kScanEscape && scancode != kScanEnd);
    }
    while (!scroll_frame(p)) {
    }

    // Nothing typed during the view reaches the list.
    while (con_key_pressed(p.m)) con_read_key(p.m);
    con_text_mode3(p.m); // clears the screen; start address and preset row scan back to 0
    hide_cursor(p);
}
