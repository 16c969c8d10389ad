// The mouse and long names in a real terminal (tmux), the pointer's reports sent to the pane as
// a terminal sends them (SGR): the list shows long names; a double click opens the picture it is
// on, the wheel scrolls it, the right button goes back and then ends the program. The reports
// are asked for only while the extended view runs, and stopped on every way out (Ctrl-Z, a
// signal, the end); the DOS program's view never asks for them. A report cut short changes nothing.
#include "e2e/tall_picture.h"
#include "support/temp_tree.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace {

std::string numbered_rows(int n) {
    std::string s;
    for (int r = 0; r < n; ++r) s += std::to_string(r) + " row\r\n";
    return s;
}

// An SGR report (col and row from 1) as the hex pairs send-keys -H takes.
std::string sgr(int b, int col, int row, char final) {
    char text[40];
    std::snprintf(text, sizeof text, "\x1b[<%d;%d;%d%c", b, col, row, final);
    std::string hex;
    for (const char* c = text; *c; ++c) {
        char pair[4];
        std::snprintf(pair, sizeof pair, "%02x ", static_cast<unsigned char>(*c));
        hex += pair;
    }
    return hex;
}

void click(TmuxSession& t, int col, int row, int button = 0) {
    t.send_hex(sgr(button, col, row, 'M') + sgr(button, col, row, 'm'));
}

// The pane's row (from 1) that holds the text, or 0.
int pane_row_of(TmuxSession& t, const std::string& text) {
    const std::vector<std::string> lines = pane_lines(t.capture());
    for (std::size_t i = 0; i < lines.size(); ++i)
        if (lines[i].find(text) != std::string::npos) return static_cast<int>(i) + 1;
    return 0;
}

bool reports_asked(TmuxSession& t) {
    return t.format("#{mouse_any_flag}") == "1" && t.format("#{mouse_sgr_flag}") == "1";
}
bool reports_stopped(TmuxSession& t) {
    return t.format("#{mouse_any_flag}") == "0" && t.format("#{mouse_sgr_flag}") == "0";
}

TEST(MouseE2e, LongNamesClicksWheelAndRightButtonInTheTerminal) {
    TempTree dir;
    ASSERT_FALSE(dir.path.empty());
    std::ofstream(dir.path / "a small one.ans", std::ios::binary) << "small";
    std::ofstream(dir.path / "Long Name Picture.ans", std::ios::binary) << numbered_rows(300);
    TmuxSession t(lumarock_in_terminal() + " --extended", dir.path, 80, 25,
                  TmuxSession::Shell::Interactive);
    ASSERT_TRUE(t.started()) << t.capture();
    ASSERT_TRUE(t.wait_for_text("Long Name P\xC2\xBB")) << t.capture(); // cut with "»"
    ASSERT_TRUE(t.wait_for_text("a small one")) << t.capture();
    EXPECT_TRUE(TmuxSession::wait_until([&] { return reports_asked(t); }));

    // Cut short, its rest coming later than a sequence's wait: no key typed, the list as it was.
    t.send_hex("1b 5b 3c 30 3b 31");
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    t.send_hex("32 3b 35 4d");

    const int row = pane_row_of(t, "Long Name P");
    ASSERT_GT(row, 0);
    click(t, 8, row);
    click(t, 8, row);
    ASSERT_TRUE(t.wait_for_text("0 row")) << t.capture();
    for (int i = 0; i < 4; ++i) t.send_hex(sgr(65, 40, 12, 'M')); // the wheel towards the user
    EXPECT_GT(rest_row(t), 5) << t.capture();

    click(t, 40, 12, 2); // the right button: back to the list
    ASSERT_TRUE(t.wait_for_text("a small one")) << t.capture();

    // Stopped, the shell's terminal has no reports; continued, they are asked for again.
    t.send_keys("C-z");
    ASSERT_TRUE(t.wait_for_text("Stopped")) << t.capture();
    EXPECT_TRUE(TmuxSession::wait_until([&] { return reports_stopped(t); }));
    t.type_line("fg");
    EXPECT_TRUE(TmuxSession::wait_until([&] {
        return reports_asked(t) && t.capture().find("a small one") != std::string::npos;
    })) << t.capture();

    click(t, 40, 12, 2); // the right button in the list ends the program
    EXPECT_EQ(t.wait_exit(), 0) << t.capture();
    EXPECT_TRUE(t.restored());
    EXPECT_TRUE(reports_stopped(t));
}

TEST(MouseE2e, TheDosViewAsksForNoReports) {
    TempTree dir;
    ASSERT_FALSE(dir.path.empty());
    std::ofstream(dir.path / "A.ANS", std::ios::binary) << "a";
    TmuxSession t(lumarock_in_terminal(), dir.path, 80, 25);
    ASSERT_TRUE(t.started());
    ASSERT_TRUE(t.wait_for_text("A.ANS")) << t.capture();
    EXPECT_TRUE(reports_stopped(t));
    t.send_keys("Enter"); // the viewer asks for none either
    ASSERT_TRUE(t.wait_for_text("a")) << t.capture();
    EXPECT_TRUE(reports_stopped(t));
    t.send_keys("Escape");
    ASSERT_TRUE(t.wait_for_text("A.ANS")) << t.capture();
    t.send_keys("Escape");
    EXPECT_EQ(t.wait_exit(), 0);
}

// Ended by a signal, the program stops the reports with the rest of what it set up.
TEST(MouseE2e, ASignalStopsTheReports) {
    TempTree dir;
    ASSERT_FALSE(dir.path.empty());
    std::ofstream(dir.path / "A.ANS", std::ios::binary) << "a";
    TmuxSession t(lumarock_in_terminal() + " --extended", dir.path, 80, 25,
                  TmuxSession::Shell::Interactive);
    ASSERT_TRUE(t.started());
    ASSERT_TRUE(t.wait_for_text("A.ANS")) << t.capture();
    ASSERT_TRUE(TmuxSession::wait_until([&] { return reports_asked(t); }));
    ASSERT_GT(t.pid(), 0);
    kill(t.pid(), SIGTERM);
    EXPECT_TRUE(TmuxSession::wait_until([&] { return reports_stopped(t); })) << t.capture();
    EXPECT_TRUE(t.wait_exit().has_value());
    EXPECT_TRUE(t.restored());
}

} // namespace
