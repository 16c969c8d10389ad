// PgDn, PgUp, Home, q, Tab, c, F1 and F3 in the extended view's viewer.
#include "program/viewer/view_keys.h"

#include "program/records/program.h"
#include "program/records/scan_codes.h"
#include "program/viewer/momentum_scroll.h"
#include "program/viewer/view_copy.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

constexpr uint8_t kTab = 9;
constexpr int32_t kGlideSpeeds = 67; // 67 × 150 = 10050, the view's top speed

int64_t picture_position(const ViewerState& v) {
    return int64_t{v.window_row} * v.cell_height * kUnitsPerScanLine + v.position;
}

// PgDn (+1) and PgUp (-1): the least speed whose glide, slowed by friction, reaches a screen
// further on; the glide stops there.
void page(Program& p, int direction) {
    ViewerState& v = p.viewer;
    const int64_t from = picture_position(v);
    const int64_t screen = int64_t{v.screen_rows} * v.cell_height * kUnitsPerScanLine;
    const int64_t target = std::max<int64_t>(0, from + direction * screen);
    const int64_t distance = std::llabs(target - from);
    if (distance == 0) return;
    int32_t k = 1;
    while (k < kGlideSpeeds && int64_t{scroll_acceleration} * k * (k - 1) / 2 < distance) ++k;
    v.velocity = direction * scroll_acceleration * k;
    v.page_glide = true;
    v.page_target = target;
}

void to_top(Program& p) {
    ViewerState& v = p.viewer;
    v.velocity = 0;
    v.page_glide = false;
    v.position = 0;
    v.scan_line = 0;
    if (v.window_row != 0) {
        v.window_row = 0;
        copy_rows(p, 0, v.window_rows);
        v.status_row = -1;
    }
}

std::string loaded_title(const Program& p) {
    if (p.load_length < 128) return {};
    const uint8_t* r = p.load_buffer + p.load_length - 128;
    if (std::memcmp(r, "SAUCE", 5) != 0) return {};
    std::string t(reinterpret_cast<const char*>(r + 7), 35);
    while (!t.empty() && (t.back() == ' ' || t.back() == '\0')) t.pop_back();
    return t;
}

} // namespace

void view_key(Program& p, uint8_t ch, uint8_t scan_code) {
    ViewerState& v = p.viewer;
    v.notice.clear();
    if (ch == 'c' || ch == 'C') {
        v.notice = copy_view_picture(p);
        v.status_shown = true;
    } else if (ch == 'q' || ch == 'Q') {
        v.leave = true;
    } else if (ch == kTab) {
        v.status_shown = !v.status_shown;
    } else if (ch == 0) {
        switch (scan_code) {
            case scan::kF1:
            case scan::kF3: v.screen_key = scan_code; break;
            case scan::kPageDown: page(p, 1); break;
            case scan::kPageUp: page(p, -1); break;
            case scan::kHome: to_top(p); break;
            default: break;
        }
    }
}

void end_page_glide(ViewerState& v) {
    const int64_t at = picture_position(v);
    if ((v.velocity > 0 && at >= v.page_target) || (v.velocity < 0 && at <= v.page_target)) {
        v.position = static_cast<int32_t>(v.page_target - int64_t{v.window_row} * v.cell_height *
                                                              kUnitsPerScanLine);
        v.velocity = 0;
    }
    if (v.velocity == 0) v.page_glide = false;
}

std::string view_status_text(const Program& p) {
    const ViewerState& v = p.viewer;
    if (!v.notice.empty()) return " " + v.notice;
    const int64_t rows = std::max<int64_t>(1, p.rendered_rows);
    const int64_t top = v.window_row + std::max(0, v.scan_line) / v.cell_height;
    const int64_t last = std::min<int64_t>(rows, top + v.screen_rows);
    const int64_t percent =
        rows <= v.screen_rows ? 100 : std::min<int64_t>(100, top * 100 / (rows - v.screen_rows));
    std::string s = " " + v.name + "  rows " + std::to_string(top + 1) + "-" +
                    std::to_string(last) + " of " + std::to_string(rows) + "  " +
                    std::to_string(percent) + "%";
    const std::string title = loaded_title(p);
    if (!title.empty()) s += "  " + title;
    return s;
}

void place_view_status(Program& p) {
    ViewerState& v = p.viewer;
    const int32_t row = std::max(0, v.scan_line) / v.cell_height + v.screen_rows - 1;
    const bool fits = row < v.window_rows;
    if (v.status_row >= 0 && (!v.status_shown || !fits || row != v.status_row)) {
        copy_rows_at(p, v.window_row + static_cast<uint32_t>(v.status_row), 1,
                     static_cast<uint32_t>(v.status_row));
        v.status_row = -1;
    }
    if (!v.status_shown || !fits) return;
    // From the first cell the pan shows, 80 cells or to the end of the line.
    const uint32_t first =
        static_cast<uint32_t>(v.pan_position / kUnitsPerScanLine / v.glyph_width);
    const uint32_t cells = v.line_bytes / 2;
    const uint8_t attr = p.layout.wide_font ? 0x17 : 0x1F; // bit 3 picks a wide font's second half
    const std::string text = view_status_text(p);
    uint8_t* line =
        p.m.segment(v.text_segment) + uint64_t{static_cast<uint32_t>(row)} * v.line_bytes;
    for (uint32_t i = 0; i < 80 && first + i < cells; ++i) {
        line[(first + i) * 2] = i < text.size() ? static_cast<uint8_t>(text[i]) : ' ';
        line[(first + i) * 2 + 1] = attr;
    }
    v.status_row = row;
}
