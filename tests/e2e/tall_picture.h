// The demo's tall picture (230 rows, each numbered at its left edge) for end-to-end tests of the
// viewer: a directory holding it, the picture row at the top of a pane or of a frame, and the
// wait until the view comes to rest, the way in and the way out.
#pragma once

#include "e2e/pane_reader.h"
#include "e2e/tmux_session.h"
#include "pc/frame.h"
#include "support/wall_clock.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

inline const std::filesystem::path kTallPicture =
    std::filesystem::path(LUMAROCK_SOURCE_DIR) / "demo" / "TALL.ANS";

// The top row that a terminal shows at the bottom stop: the view rests on row 230 - 25 = 205 at
// its scan line 15, which shows as the nearer row.
inline constexpr int kTallBottomRow = 206;

// The number at the start of a row of the picture (after blanks), or -1.
inline int row_number(const std::string& line) {
    std::size_t i = line.find_first_not_of(' ');
    if (i == std::string::npos || line[i] < '0' || line[i] > '9') return -1;
    int n = 0;
    for (; i < line.size() && line[i] >= '0' && line[i] <= '9' && n < 100000; ++i)
        n = n * 10 + (line[i] - '0');
    return n;
}

// The picture row at the top of the lines (-1 when none of the first three carries a number).
inline int top_row(const std::vector<std::string>& rows) {
    for (int r = 0; r < 3 && r < static_cast<int>(rows.size()); ++r)
        if (int n = row_number(rows[r]); n >= 0) return n - r;
    return -1;
}
inline int top_row(const std::string& pane) {
    return top_row(pane_lines(pane));
}

// The picture row at the top of a frame as the terminal shows it (whole rows: the nearer one).
inline int top_row(const Frame& f) {
    const uint32_t first = f.start_address + (f.preset_row_scan >= 8 ? 80 : 0);
    std::vector<std::string> rows;
    for (uint32_t r = 0; r < 3; ++r) {
        std::string line;
        for (uint32_t c = 0; c < 8; ++c) {
            const uint8_t ch = f.text[((first + r * 80 + c) & 0x3FFF) * 2];
            line += ch >= 0x20 && ch < 0x7F ? static_cast<char>(ch) : '#';
        }
        rows.push_back(line);
    }
    return top_row(rows);
}

// Waits until every capture for 300 ms shows the same top row; that row, or -1 after the timeout.
inline int rest_row(TmuxSession& t, int timeout_ms = 10000) {
    int rest = -1;
    auto since = WallClock::now();
    const bool resting = TmuxSession::wait_until(
        [&] {
            const int row = top_row(t.capture());
            if (row != rest || row < 0) {
                rest = row;
                since = WallClock::now();
            }
            return rest >= 0 && seconds_since(since) >= 0.3;
        },
        timeout_ms, 20);
    return resting ? rest : -1;
}

// The list in a pane over a directory holding only the picture: End selects it, Enter shows it.
inline bool open_tall_picture(TmuxSession& t) {
    if (!t.wait_for_text("A tall picture")) return false;
    return end_then_enter(t, "TALL.ANS") && t.wait_for_text("TALL: 230 rows");
}

// Escape from the viewer to the list, Escape again: the program ends with 0, the terminal as it
// was.
inline void leave_viewer_and_end(TmuxSession& t) {
    t.send_keys("Escape");
    ASSERT_TRUE(t.wait_for_text("A tall picture")) << t.capture();
    t.send_keys("Escape");
    EXPECT_EQ(t.wait_exit(), 0);
    EXPECT_TRUE(t.restored());
}
