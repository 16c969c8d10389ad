// The browser on the real binary in a real terminal (tmux) over a real directory tree: the rows
// in order, the bar following the arrows and page keys, into a directory and back with ".."
// keeping the place, and Escape ending with 0 and the terminal restored.
#include "e2e/pane_reader.h"
#include "e2e/tmux_session.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

const std::string kCommand = lumarock_in_terminal();

void write_file(const fs::path& p, std::size_t size) {
    std::ofstream(p, std::ios::binary) << std::string(size, 'a');
}

class BrowserE2e : public ::testing::Test {
  protected:
    TempTree dir;
    std::vector<std::string> all; // the whole list as it must be, drive rows first
    int drives = 0;

    void SetUp() override {
        ASSERT_FALSE(dir.path.empty());
        for (const char* d : {"ALPHA", "BETA", "PACK1", "PACK1/SUB"})
            fs::create_directory(dir.path / d);
        write_file(dir.path / "PACK1" / "INNER.ANS", 10);
        for (int i = 0; i < 30; ++i) {
            write_file(dir.path /
                           ("P" + std::string(i < 10 ? "0" : "") + std::to_string(i) + ".ANS"),
                       100);
        }
        write_file(dir.path / "art with a long name.ans", 20);
        write_file(dir.path / "BIG.ANS", 65001);
        write_file(dir.path / "README.TXT", 5);
    }

    // Waits until the screen shows the window from `top` with the bar on row `cursor`.
    void expect_window(TmuxSession& t, int top, int cursor, const char* what) {
        std::vector<std::string> want;
        for (int r = 0; r < 15; ++r) {
            want.push_back(top + r < static_cast<int>(all.size()) ? all[top + r] : "");
        }
        bool ok = TmuxSession::wait_until(
            [&] { return list_names(t.capture()) == want && bar_row(t.capture(true)) == cursor; },
            5000);
        EXPECT_TRUE(ok) << what << "\n" << t.capture() << "bar on row " << bar_row(t.capture(true));
    }
};

TEST_F(BrowserE2e, RowsBarDirectoriesAndEscape) {
    TmuxSession t(kCommand, dir.path);
    ASSERT_TRUE(t.started());
    ASSERT_TRUE(TmuxSession::wait_until([&] {
        std::vector<std::string> v = list_names(t.capture());
        return std::find(v.begin(), v.end(), "..") != v.end();
    })) << t.capture();

    // Whatever drives this machine has come first; everything after them is known.
    std::vector<std::string> first = list_names(t.capture());
    drives = static_cast<int>(std::find(first.begin(), first.end(), "..") - first.begin());
    all.assign(first.begin(), first.begin() + drives);
    for (const char* n : {"..", "ALPHA", "BETA", "PACK1", "ARTWIT~1.ANS"}) all.push_back(n);
    for (int i = 0; i < 30; ++i)
        all.push_back("P" + std::string(i < 10 ? "0" : "") + std::to_string(i) + ".ANS");
    const int count = static_cast<int>(all.size());
    expect_window(t, 0, 0, "first screen");

    t.send_keys("Down Down");
    expect_window(t, 0, 2, "two rows down");
    t.send_keys("PageDown");
    expect_window(t, 15, 2, "a page down");
    t.send_keys("Up Up Up");
    expect_window(t, 14, 0, "up past the window's top");
    t.send_keys("End");
    expect_window(t, count - 15, 14, "end");
    t.send_keys("Down");
    expect_window(t, count - 15, 14, "down on the last entry");
    t.send_keys("PageUp");
    expect_window(t, count - 30, 14, "a page up");
    t.send_keys("Home");
    expect_window(t, 0, 0, "home");

    // Into PACK1: the bar on its "..".
    for (int i = 0; i < drives + 3; ++i) t.send_keys("Down");
    expect_window(t, 0, drives + 3, "on PACK1");
    t.send_keys("Enter");
    std::vector<std::string> outer = all;
    all.resize(drives);
    for (const char* n : {"..", "SUB", "INNER.ANS"}) all.push_back(n);
    expect_window(t, 0, drives, "inside PACK1");

    // Back up: the bar on PACK1 again.
    t.send_keys("Enter");
    all = outer;
    expect_window(t, 0, drives + 3, "back in the tree's root");

    t.send_keys("Escape");
    EXPECT_EQ(t.wait_exit(), 0);
    EXPECT_TRUE(t.restored());
}

TEST_F(BrowserE2e, On80x24TheFramesTopRowGoesAndBelowThatAMessageTakesNoKeys) {
    TmuxSession t(kCommand, dir.path, 80, 24);
    ASSERT_TRUE(t.started());
    const int first = kFirstListLine - 1;
    ASSERT_TRUE(TmuxSession::wait_until([&] {
        std::vector<std::string> v = list_names(t.capture(), first);
        return std::find(v.begin(), v.end(), "ALPHA") != v.end();
    })) << t.capture();
    // The logo from its first row, the list rows, the frame's foot, screen row 24 and the
    // status line below it.
    std::vector<std::string> lines = pane_lines(t.capture());
    ASSERT_EQ(lines.size(), 24u);
    EXPECT_EQ(lines[0].rfind("\u2593\u2592\u2591\u2591", 0), 0u) << lines[0];
    EXPECT_EQ(lines[21].rfind("\u2593\u2580\u2580", 0), 0u) << lines[21];
    EXPECT_EQ(lines[22], "\u2591");
    EXPECT_EQ(bar_row(t.capture(true), first), 0);
    t.send_keys("Down Down");
    EXPECT_TRUE(TmuxSession::wait_until([&] { return bar_row(t.capture(true), first) == 2; }))
        << t.capture();

    // One column fewer: the message, and keys typed meanwhile are not acted on.
    t.resize(79, 24);
    ASSERT_TRUE(t.wait_for_text("at least 80x24 (now 79x24)")) << t.capture();
    t.send_keys("Down Down Down");
    t.send_keys("Escape");
    EXPECT_EQ(t.wait_exit(700), std::nullopt) << "Escape ended the program unseen";
    t.resize(80, 24);
    EXPECT_TRUE(TmuxSession::wait_until([&] { return bar_row(t.capture(true), first) == 2; }))
        << t.capture();
    std::this_thread::sleep_for(std::chrono::milliseconds(500)); // nothing typed then comes late
    EXPECT_EQ(bar_row(t.capture(true), first), 2) << t.capture();

    t.send_keys("Escape");
    EXPECT_EQ(t.wait_exit(), 0);
    EXPECT_TRUE(t.restored());
}

} // namespace
