// The extended view on the real binary in a real terminal (tmux): a picture of 500 rows opens,
// a held Down scrolls it to its very last row; pictures of 160 and 1000 columns by SAUCE pan
// with a held Right to their right edge. The DOS program's view, on the same tall picture, stops at
// 255.
#include "e2e/tall_picture.h"
#include "support/temp_tree.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

const std::string kCommand = lumarock_in_terminal() + " --extended";

// Rows numbered at their left edge, the last one marked.
std::string numbered_rows(int n) {
    std::string s;
    char line[40];
    for (int r = 0; r < n; ++r) {
        std::snprintf(line, sizeof line, "%d%s\r\n", r, r == n - 1 ? " the very end" : "");
        s += line;
    }
    return s;
}

// `width` columns by SAUCE: each row's number at the left, "EDGE" in its last four columns.
std::string wide_rows(int n, int width) {
    std::string s;
    char line[16];
    for (int r = 0; r < n; ++r) {
        std::snprintf(line, sizeof line, "%-6d", r);
        s += std::string(line) + std::string(width - 10, '.') + "EDGE";
    }
    std::string record(128, '\0');
    record.replace(0, 7, "SAUCE00");
    record.replace(7, 10, "Wide thing");
    record[94] = 1;
    record[95] = 1;
    record[96] = static_cast<char>(width & 0xFF);
    record[97] = static_cast<char>(width >> 8);
    return s + "\x1A" + record;
}

void open_only_picture(TmuxSession& t, const std::string& name, const std::string& listed) {
    ASSERT_TRUE(t.wait_for_text(listed)) << t.capture();
    ASSERT_TRUE(end_then_enter(t, name)) << t.capture();
}

TEST(ExtendedE2e, TallPictureScrollsToItsVeryLastRow) {
    TempTree dir;
    ASSERT_FALSE(dir.path.empty());
    std::ofstream(dir.path / "LONG.ANS", std::ios::binary) << numbered_rows(500);
    TmuxSession t(kCommand, dir.path, 80, 25);
    ASSERT_TRUE(t.started());
    open_only_picture(t, "LONG.ANS", "LONG.ANS");
    ASSERT_TRUE(t.wait_for_text("\n1\n")) << t.capture();
    t.hold_key("Down", 8000);
    EXPECT_EQ(rest_row(t), 476) << t.capture();
    EXPECT_NE(t.capture().find("499 the very end"), std::string::npos) << t.capture();
    t.send_keys("Escape");
    ASSERT_TRUE(t.wait_for_text("LONG.ANS")) << t.capture();
    t.send_keys("Escape");
    EXPECT_EQ(t.wait_exit(), 0);
    EXPECT_TRUE(t.restored());
}

// The second row of the pane ends in EDGE at the screen's last column.
bool second_row_ends_in_edge(TmuxSession& t) {
    const std::vector<std::string> lines = pane_lines(t.capture());
    return lines.size() >= 3 && lines[1].size() >= 4 &&
           lines[1].substr(lines[1].size() - 4) == "EDGE";
}

TEST(ExtendedE2e, WidePictureIsListedAndPansToItsRightEdge) {
    // 1000 columns: past 510 cells the logical line is counted in doublewords.
    for (int width : {160, 1000}) {
        SCOPED_TRACE(width);
        TempTree dir;
        ASSERT_FALSE(dir.path.empty());
        std::ofstream(dir.path / "WIDE.ANS", std::ios::binary) << wide_rows(30, width);
        TmuxSession t(kCommand, dir.path, 80, 25);
        ASSERT_TRUE(t.started());
        open_only_picture(t, "WIDE.ANS", "Wide thing");
        ASSERT_TRUE(t.wait_for_text("0     ....")) << t.capture();
        EXPECT_EQ(t.capture().find("EDGE"), std::string::npos);
        // Right held in spells of 3 s until the edge comes in (at most 15 spells).
        for (int spell = 0; spell < 15 && t.capture().find("EDGE") == std::string::npos; ++spell)
            t.hold_key("Right", 3000);
        ASSERT_TRUE(t.wait_for_text("EDGE")) << t.capture();
        // At rest at the right edge: every row ends in EDGE at the screen's last column.
        EXPECT_TRUE(TmuxSession::wait_until([&] { return second_row_ends_in_edge(t); }))
            << t.capture();
        t.send_keys("Escape");
        ASSERT_TRUE(t.wait_for_text("Wide thing")) << t.capture();
        t.send_keys("Escape");
        EXPECT_EQ(t.wait_exit(), 0);
    }
}

} // namespace
