// Playback at a line speed: the load buffer released to the interpreter by the retraces' count,
// the screen showing the window of the picture that holds its lowest row.
#include "program/viewer/playback.h"

#include "pc/devices/frame_clock.h"
#include "pc/runtime/console.h"
#include "program/ansi/interpreter.h"
#include "program/records/program.h"
#include "program/records/scan_codes.h"
#include "program/screen/markup.h"
#include "program/viewer/momentum_scroll.h"
#include "program/viewer/picture_colours.h"
#include "program/viewer/picture_display.h"
#include "program/viewer/scroll_position.h"

#include <algorithm>

namespace {

constexpr uint8_t kEscapeChar = 0x1B;
constexpr int64_t kNsPerSecond = 1000000000;

// The picture row at the screen's top: the screen ends with the lowest row written.
uint32_t screen_top(int32_t lowest_row, uint16_t screen_rows) {
    const int32_t top = lowest_row - (int32_t{screen_rows} - 1);
    return static_cast<uint32_t>(std::max(0, top));
}

void show_screen(Program& p) {
    p.playback.top_row = screen_top(p.run.lowest_row, p.viewer.screen_rows);
    copy_rows(p, p.playback.top_row, p.viewer.screen_rows);
}

} // namespace

uint32_t playback_bytes(uint32_t baud, uint64_t frames) {
    // Under 2^63 for any playback of the largest picture at the slowest speed (days of frames).
    const uint64_t bits = std::min<uint64_t>(frames, uint64_t{1} << 32) *
                          static_cast<uint64_t>(kFramePeriodNs) * baud / kNsPerSecond;
    return static_cast<uint32_t>(std::min<uint64_t>(bits / kBitsPerByte, UINT32_MAX));
}

void playback_start(Program& p) {
    ViewerState& v = p.viewer;
    p.playback = PlaybackState{};
    v.window_row = 0;
    size_window(p);
    if (p.profile.extended) show_layout(p);
    copy_rows(p, 0, v.window_rows);
    hide_cursor(p);
    while (con_key_pressed(p.m)) con_read_key(p.m);
    set_scroll_position(p, 0); // waits for the retrace from which the line's time counts
}

bool playback_frame(Program& p) {
    PlaybackState& s = p.playback;
    // The frame's wait, as the view's: the start address written, then the next retrace.
    set_scroll_position(p, 0);
    ++s.frames;
    if (con_key_pressed(p.m)) {
        s.key = con_read_key(p.m);
        if (s.key == 0) s.key_scan = con_read_key(p.m);
        return true;
    }
    const uint32_t released = playback_bytes(p.profile.baud, s.frames);
    if (released == s.released) return false;
    s.released = released;
    const bool finished = interpret_until(p, released);
    show_screen(p);
    return finished;
}

bool play_picture(Program& p) {
    playback_start(p);
    while (!playback_frame(p)) {
    }
    if (p.run.open) interpret_until(p, UINT32_MAX);
    // The whole picture in, its colours are fitted as without a line speed, and shown in them.
    fit_picture_colours(p);
    if (p.layout.has_palette) show_layout(p);
    show_screen(p);
    // The view's bottom stop holds its top at most 25 rows above the lowest row (a picture that
    // ends in a line feed leaves that last, empty row to the playback's screen alone).
    const int32_t last_top = static_cast<int32_t>(p.rendered_rows) - p.viewer.screen_rows;
    p.viewer.start_row = std::min<uint32_t>(p.playback.top_row, std::max(0, last_top));
    const PlaybackState& s = p.playback;
    return s.key != kEscapeChar && !(s.key == 0 && s.key_scan == scan::kEnd);
}
