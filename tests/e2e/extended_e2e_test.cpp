// The extended view on the real binary in a real terminal (tmux): a picture of 500 rows opens,
// a held Down scrolls it to its very last row; a picture of 160 columns by SAUCE pans with a
// held Right to its right edge. The DOS program's view, on the same tall picture, stops at 255.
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

// 160 columns by SAUCE: each row's number at the left, "EDGE" in its last four columns.
std::string wide_rows(int n) {
    std::string s;
    char line[16];
    for (int r = 0; r < n; ++r) {
        std::snprintf(line, sizeof line, "%-6d", r);
        s += std::string(line) + std::string(150, '.') + "EDGE";
    }
    std::string record(128, '\0');
    record.replace(0, 7, "SAUCE00");
    record.replace(7, 10, "Wide thing");
    record[94] = 1;
    record[95] = 1;
    record[96] = static_cast<char>(160);
    return s + "\x1A" + record;
}

void open_only_picture(TmuxSession& t, const std::string& listed) {
    ASSERT_TRUE(t.wait_for_text(listed)) << t.capture();
    t.send_keys("End");
    sleep_ms(200);
    t.send_keys("Enter");
}

TEST(ExtendedE2e, TallPictureScrollsToItsVeryLastRow) {
    TempTree dir;
    ASSERT_FALSE(dir.path.empty());
    std::ofstream(dir.path / "LONG.ANS", std::ios::binary) << numbered_rows(500);
    TmuxSession t(kCommand, dir.path, 80, 25);
    ASSERT_TRUE(t.started());
    open_only_picture(t, "LONG.ANS");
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

TEST(ExtendedE2e, WidePictureIsListedAndPansToItsRightEdge) {
    TempTree dir;
    ASSERT_FALSE(dir.path.empty());
    std::ofstream(dir.path / "WIDE.ANS", std::ios::binary) << wide_rows(30);
    TmuxSession t(kCommand, dir.path, 80, 25);
    ASSERT_TRUE(t.started());
    open_only_picture(t, "Wide thing");
    ASSERT_TRUE(t.wait_for_text("0     ....")) << t.capture();
    EXPECT_EQ(t.capture().find("EDGE"), std::string::npos);
    t.hold_key("Right", 3000);
    ASSERT_TRUE(t.wait_for_text("EDGE")) << t.capture();
    // At rest at the right edge: every row ends in EDGE at the screen's last column.
    sleep_ms(500);
    const std::vector<std::string> lines = pane_lines(t.capture());
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[1].size() >= 4 ? lines[1].substr(lines[1].size() - 4) : "", "EDGE")
        << t.capture();
    t.send_keys("Escape");
    ASSERT_TRUE(t.wait_for_text("Wide thing")) << t.capture();
    t.send_keys("Escape");
    EXPECT_EQ(t.wait_exit(), 0);
}

} // namespace
