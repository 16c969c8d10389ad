// The momentum scroll over an interpreted picture: a window of 125 rows of RenderBuffer in
// text memory, moved through in steps of 100 rows (fewer for a picture whose rows are wider
// than the screen's), and the frame loop that accelerates the view with the arrow keys, lets
// it glide and slows it by friction.
#include "program/viewer/momentum_scroll.h"

#include "pc/devices/ports.h"
#include "pc/runtime/console.h"
#include "program/records/program.h"
#include "program/records/scan_codes.h"
#include "program/screen/markup.h"
#include "program/viewer/picture_display.h"
#include "program/viewer/scroll_position.h"
#include "program/viewer/view_keys.h"
#include "program/viewer/wheel_scroll.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr uint32_t kTextMemoryBytes = 32768;
constexpr uint16_t kWholeTextSegment = 0xA000;
constexpr uint32_t kWholeTextBytes = 131072;
constexpr uint32_t kWidestWordLine = 510;        // an offset of 255, two words a unit
constexpr uint32_t kWidestDoublewordLine = 1020; // two doublewords a unit
constexpr int32_t kScreenScanLines = 400;
constexpr int32_t kScreenColumns = 80;

uint8_t* video(Program& p) {
    return p.m.segment(p.viewer.text_segment);
}

// The scan line at which the view's top leaves the window: the start of its last screen.
int32_t step_scan_lines(const ViewerState& v) {
    return int32_t{v.window_step} * v.cell_height;
}

} // namespace

// `rows` rows of RenderBuffer from row `first` into text memory, each cut to the text memory's
// line or filled out to it with empty cells; rows past the buffer's end come as empty cells.
void copy_rows(Program& p, uint32_t first, uint32_t rows) {
    copy_rows_at(p, first, rows, 0);
}

void copy_rows_at(Program& p, uint32_t first, uint32_t rows, uint32_t at) {
    const uint32_t line = p.viewer.line_bytes;
    uint8_t* const base = video(p) + uint64_t{at} * line;
    const uint32_t stride = line_bytes(p.layout);
    if (stride == line) {
        const uint64_t from = uint64_t{first} * line;
        const uint64_t want = uint64_t{rows} * line;
        const uint64_t have =
            from < p.render_size ? std::min<uint64_t>(want, p.render_size - from) : 0;
        if (have > 0) std::memcpy(base, p.render_buffer + from, have);
        if (have < want) std::memset(base + have, 0, want - have);
        return;
    }
    const uint32_t cut = std::min(line, stride);
    for (uint32_t r = 0; r < rows; ++r) {
        const uint64_t from = (uint64_t{first} + r) * stride;
        uint8_t* to = base + uint64_t{r} * line;
        if (from + cut <= p.render_size) {
            std::memcpy(to, p.render_buffer + from, cut);
            std::memset(to + cut, 0, line - cut);
        } else {
            std::memset(to, 0, line);
        }
    }
}

namespace {

// The view's top has passed row 100 of the window: the window moves 100 rows down the picture.
void forward_window_step(Program& p) {
    ViewerState& v = p.viewer;
    const uint32_t step_bytes = uint32_t{v.window_step} * v.line_bytes;
    // The rows on screen overlap their new place where a step is shorter than the screen (a
    // font of fewer than 6 lines).
    std::memmove(video(p), video(p) + step_bytes, uint32_t{v.screen_rows} * v.line_bytes);
    v.position = v.velocity + scroll_acceleration;
    set_scroll_position(p, static_cast<uint16_t>(v.position / kUnitsPerScanLine));
    v.window_row = static_cast<uint16_t>(v.window_row + v.window_step);
    copy_rows(p, v.window_row, v.window_rows);
    v.status_row = -1; // the window's rows are all fresh
}

// The view's top has passed above row 0 of the window: the window moves 100 rows up.
void backward_window_step(Program& p) {
    ViewerState& v = p.viewer;
    const uint32_t step_bytes = uint32_t{v.window_step} * v.line_bytes;
    std::memmove(video(p) + step_bytes, video(p), uint32_t{v.screen_rows} * v.line_bytes);
    // kWindowStepScanLines for the window of 80 columns
    v.position = v.velocity + step_scan_lines(v) * kUnitsPerScanLine + scroll_acceleration;
    set_scroll_position(p, static_cast<uint16_t>(v.position / kUnitsPerScanLine));
    v.window_row = static_cast<uint16_t>(v.window_row - v.window_step);
    copy_rows(p, v.window_row, v.window_step);
    // The status line went down with the rows on screen: the picture's row in its place.
    if (v.status_row >= 0 && v.status_row < v.screen_rows)
        copy_rows_at(p, v.window_row + v.status_row + v.window_step, 1,
                     static_cast<uint32_t>(v.status_row + v.window_step));
    v.status_row = -1;
}

// The cells of a text memory line for rows of line_cells: the CRT controller's offset register
// (8 bits, in units of two words) makes a line at most 510 cells wide; a wider one is counted in
// doublewords (a multiple of 4 cells, at most 1020), which the extended view takes.
uint32_t text_line_cells(uint32_t line_cells, bool extended, uint8_t& address_cells) {
    address_cells = 1;
    if (!extended || line_cells <= kWidestWordLine) return std::min(line_cells, kWidestWordLine);
    address_cells = 2;
    return std::min((line_cells + 3) & ~3u, kWidestDoublewordLine);
}

// The rows of the window: 125 (100 more than the screen's 25), or a screen's rows and 75 more
// for a font of fewer than 8 lines (more than 50 rows), as far as text memory holds them.
uint32_t window_rows_in(uint32_t text_rows, uint32_t screen_rows) {
    return std::min(std::max<uint32_t>(125, screen_rows + 75), text_rows);
}

} // namespace

// The window for the picture's rows: as many rows as text memory holds, at most 125 (more for a
// font of fewer than 8 lines). Where the 32 KiB at B800h hold too few rows of a wide line, the
// window takes all 128 KiB of text memory at A000h.
void size_window(Program& p) {
    ViewerState& v = p.viewer;
    const PictureLayout& l = p.layout;
    v.cell_height = static_cast<uint8_t>(l.font ? l.font->height : kScanLinesPerRow);
    v.screen_rows = static_cast<uint16_t>(kScreenScanLines / v.cell_height);
    const uint32_t cells =
        text_line_cells(static_cast<uint32_t>(l.line_cells), p.profile.extended, v.address_cells);
    v.line_bytes = cells * 2;
    v.text_segment = segment::kColourText;
    v.text_bytes = kTextMemoryBytes;
    if (p.profile.extended && v.text_bytes / v.line_bytes < uint32_t{v.screen_rows} + 26) {
        v.text_segment = kWholeTextSegment;
        v.text_bytes = kWholeTextBytes;
    }
    v.window_rows =
        static_cast<uint16_t>(window_rows_in(v.text_bytes / v.line_bytes, v.screen_rows));
    v.window_step = static_cast<uint16_t>(v.window_rows - v.screen_rows);
    v.glyph_width = l.letter_spacing;
    v.pan_velocity = 0;
    v.pan_position = 0;
    const int32_t shown = std::min<int32_t>(l.columns, static_cast<int32_t>(v.line_bytes / 2));
    v.pan_limit = p.profile.extended ? std::max(0, shown - kScreenColumns) * v.glyph_width : 0;
}

namespace {

// Left and Right pan a picture wider than the screen with the vertical scroll's feel: held,
// they accelerate the pan; released, it glides on and slows down by friction. It stops at the
// picture's edges.
void pan_frame(ViewerState& v, uint8_t key) {
    const int32_t limit = v.pan_limit * kUnitsPerScanLine;
    if (key == scan::kRight && v.pan_position < limit && v.pan_velocity < kTopSpeed)
        v.pan_velocity += scroll_acceleration;
    if (key == scan::kLeft && v.pan_position > 0 && v.pan_velocity > -kTopSpeed)
        v.pan_velocity -= scroll_acceleration;
    if (key != scan::kLeft && v.pan_velocity < 0) v.pan_velocity += scroll_acceleration;
    if (key != scan::kRight && v.pan_velocity > 0) v.pan_velocity -= scroll_acceleration;
    v.pan_position = std::clamp(v.pan_position + v.pan_velocity, 0, limit);
    if (v.pan_position == 0 || v.pan_position == limit) v.pan_velocity = 0;
}

// Keeps the view's top row at most rendered_rows - 25, pulling an overshoot back. A picture of
// 25 rows or fewer gets the same stop, which holds its top at row 0: the window never moves.
void bottom_stop(ViewerState& v, int32_t rendered_rows) {
    int32_t limit = v.position / (kUnitsPerScanLine * v.cell_height) + v.window_row + v.screen_rows;
    if (int64_t{rendered_rows} < limit && v.frame_scancode != scan::kUp) {
        v.velocity = 0;
        v.position -= scroll_acceleration;
        if (v.position < 0) v.position = 0;
    }
}

} // namespace

bool window_holds(int32_t line_cells, int cell_height) {
    uint8_t address_cells = 1;
    const uint32_t line =
        text_line_cells(static_cast<uint32_t>(line_cells), true, address_cells) * 2;
    const uint32_t screen_rows = static_cast<uint32_t>(kScreenScanLines / cell_height);
    return window_rows_in(kWholeTextBytes / line, screen_rows) > screen_rows;
}

bool scroll_frame(Program& p) {
    ViewerState& v = p.viewer;
    v.pause_counter = 0; // the busy pause
    while (v.pause_counter != 1000) {
        v.pause_counter = v.pause_counter + 1;
    }
    if (con_key_pressed(p.m)) {
        const uint8_t ch = con_read_key(p.m);
        // The extended view's keys come from the BIOS buffer, so that they repeat as typed.
        if (p.profile.extended) view_key(p, ch, ch == 0 ? con_read_key(p.m) : 0);
    }
    v.frame_scancode = p.m.in8(port::kKeyboardData);
    if (v.stale_scancode != 0) {
        if (v.frame_scancode == v.stale_scancode)
            v.frame_scancode = 0;
        else
            v.stale_scancode = 0;
    }
    uint8_t key = v.frame_scancode;
    if (key == scan::kDown || key == scan::kUp || key == scan::kKeypad5) v.page_glide = false;

    // These steps use the scan line of the previous frame.
    if (key == scan::kDown && v.scan_line < step_scan_lines(v) && v.velocity < kTopSpeed) {
        v.velocity += scroll_acceleration;
    }
    if (key == scan::kUp && (v.window_row > 0 || v.scan_line > 0) && v.velocity > -kTopSpeed) {
        v.velocity -= scroll_acceleration;
    }
    if (key == scan::kKeypad5) {
        v.velocity = 0;
        v.pan_velocity = 0;
    }
    const bool pointer_leaves =
        p.profile.mouse &&
        wheel_frame(p, v.scan_line<step_scan_lines(v), v.window_row> 0 || v.scan_line > 0);
    if (v.pan_limit > 0) pan_frame(v, key);
    if (v.scan_line >= step_scan_lines(v)) {
        forward_window_step(p);
    } else {
        bottom_stop(v, p.rendered_rows);
    }
    if (v.scan_line < 0 && v.window_row > 0) backward_window_step(p);

    // Friction.
    if (key != scan::kUp && v.velocity < 0) v.velocity += scroll_acceleration;
    if (key != scan::kDown && v.velocity > 0) v.velocity -= scroll_acceleration;

    v.position += v.velocity;
    if (v.page_glide) end_page_glide(v);
    if (v.position < 0 && v.window_row == 0) {
        v.position = 0;
        v.velocity = 0;
    }
    v.scan_line = v.position / kUnitsPerScanLine;
    if (p.profile.extended) place_view_status(p);
    set_scroll_position(p, static_cast<uint16_t>(v.scan_line));
    return key == scan::kEscape || key == scan::kEnd || v.leave || v.screen_key != 0 ||
           pointer_leaves;
}

void begin_scroll(Program& p) {
    ViewerState& v = p.viewer;
    v.velocity = 0;
    v.position = 0;
    v.scan_line = 0;
    v.window_row = 0;
    v.page_glide = false;
    v.screen_key = 0;
    v.leave = false;
    v.stale_scancode = 0;
    v.status_row = -1;
    size_window(p);
    if (p.profile.extended) show_layout(p);
    if (v.start_row > 0) {
        // Opened further down (where a playback stood): the window at the step below that row,
        // the view's top on it.
        v.window_row = static_cast<uint16_t>(v.start_row / v.window_step * v.window_step);
        v.position =
            static_cast<int32_t>(v.start_row - v.window_row) * v.cell_height * kUnitsPerScanLine;
        v.scan_line = v.position / kUnitsPerScanLine;
        v.start_row = 0;
    }
    copy_rows(p, v.window_row, v.window_rows);
    hide_cursor(p);
    // A picture that fits on the screen waits for Escape or End; the frame loop then reads
    // that make code again and ends after its first frame. The extended view runs its frames
    // (the bottom stop holds such a picture at its top), so that its own keys work there too.
    if (p.rendered_rows < v.screen_rows && !p.profile.extended) {
        uint8_t scancode;
        do {
            scancode = p.m.in8(port::kKeyboardData);
        } while (scancode != scan::kEscape && scancode != scan::kEnd);
    }
}

void run_scroll(Program& p) {
    while (!scroll_frame(p)) {
    }
}

void resume_scroll(Program& p) {
    ViewerState& v = p.viewer;
    v.screen_key = 0;
    v.status_row = -1;
    v.stale_scancode = p.m.in8(port::kKeyboardData);
    show_layout(p);
    copy_rows(p, v.window_row, v.window_rows);
    hide_cursor(p);
    set_scroll_position(p, static_cast<uint16_t>(v.scan_line));
}

void scroll_picture(Program& p) {
    begin_scroll(p);
    run_scroll(p);
    leave_view(p);
}

void leave_view(Program& p) {
    // Nothing typed or clicked during the view reaches the list.
    while (con_key_pressed(p.m)) con_read_key(p.m);
    if (p.profile.mouse) forget_pointer(p);
    con_text_mode3(p.m); // clears the screen; start address and preset row scan back to 0
    hide_cursor(p);
}
