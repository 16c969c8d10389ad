// The viewer on the real binary in a real terminal (tmux): Enter on a tall picture shows its
// first rows, a held Down arrow scrolls it and it glides on after the release, and Escape
// returns to the list at the same place with the descriptions still there.
#include "e2e/pane_reader.h"
#include "e2e/tall_picture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace {

const std::string kCommand = lumarock_in_terminal();

TEST(ViewerE2e, TallPictureScrollsGlidesAndEscapeReturnsToTheList) {
    if (!fs::exists(kTallPicture)) GTEST_SKIP() << "demo/TALL.ANS is missing";
    TempTree dir;
    ASSERT_FALSE(dir.path.empty());
    fs::copy_file(kTallPicture, dir.path / "TALL.ANS");

    TmuxSession t(kCommand, dir.path);
    ASSERT_TRUE(t.started());
    // The list: the drive rows, "..", then the picture with its title.
    ASSERT_TRUE(t.wait_for_text("A tall picture")) << t.capture();
    std::vector<std::string> list = pane_lines(t.capture());
    int picture_row = -1;
    for (int r = 7; r < 22 && r < static_cast<int>(list.size()); ++r) {
        if (list[r].find("TALL.ANS") != std::string::npos) picture_row = r;
    }
    ASSERT_GE(picture_row, 7) << t.capture();
    for (int r = 7; r < picture_row; ++r) t.send_keys("Down");
    ASSERT_TRUE(TmuxSession::wait_until([&] { return read_pane(t).bar == picture_row - 7; }))
        << t.capture();
    t.send_keys("Enter");

    ASSERT_TRUE(t.wait_for_text("TALL: 230 rows")) << t.capture();
    EXPECT_EQ(top_row(t.capture()), 0) << t.capture();

    // Down held: the terminal repeats it every 30 ms for a second and a half of the clock (a
    // count of sends would stretch the hold on a loaded machine).
    t.hold_key("Down", 1500, 30, 30);
    const int at_release = top_row(t.capture());
    EXPECT_GT(at_release, 0) << t.capture();
    sleep_ms(400);
    const int gliding = top_row(t.capture());
    // It glides on, unless it has already come to the bottom stop.
    EXPECT_TRUE(gliding > at_release || at_release >= kTallBottomRow)
        << at_release << " then " << gliding << "\n"
        << t.capture();
    // It comes to rest: further down than it was seen gliding, or pulled back to the bottom stop
    // from an overshoot of under two rows.
    const int rest = rest_row(t);
    EXPECT_GT(rest, 0) << t.capture();
    EXPECT_TRUE(rest >= gliding || (rest == kTallBottomRow && gliding <= kTallBottomRow + 2))
        << "seen gliding at " << gliding << ", at rest at " << rest;

    t.send_keys("Escape");
    ASSERT_TRUE(t.wait_for_text("A tall picture")) << t.capture();
    std::vector<std::string> again = pane_lines(t.capture());
    ASSERT_GT(static_cast<int>(again.size()), picture_row);
    EXPECT_EQ(again[picture_row], list[picture_row]);
    EXPECT_NE(again[picture_row].find("Lumarock"), std::string::npos) << t.capture();
    // The bar is still on the picture: Enter shows it again from its top.
    t.send_keys("Enter");
    ASSERT_TRUE(t.wait_for_text("TALL: 230 rows")) << t.capture();
    EXPECT_EQ(top_row(t.capture()), 0) << t.capture();
    t.send_keys("Escape");
    ASSERT_TRUE(t.wait_for_text("A tall picture")) << t.capture();

    t.send_keys("Escape");
    EXPECT_EQ(t.wait_exit(), 0);
    EXPECT_TRUE(t.restored());
}

TEST(ViewerE2e, On80x24ThePicturesTopShowsAtTheStartAndItsLastRowAtTheBottomStop) {
    if (!fs::exists(kTallPicture)) GTEST_SKIP() << "demo/TALL.ANS is missing";
    TempTree dir;
    fs::copy_file(kTallPicture, dir.path / "TALL.ANS");
    TmuxSession t(kCommand, dir.path, 80, 24);
    ASSERT_TRUE(t.started());
    ASSERT_TRUE(open_tall_picture(t)) << t.capture();
    EXPECT_NE(pane_lines(t.capture())[0].find("TALL: 230 rows"), std::string::npos) << t.capture();
    EXPECT_EQ(top_row(t.capture()), 0);
    t.hold_key("Down", 4500);
    EXPECT_EQ(rest_row(t), kTallBottomRow) << t.capture();
    std::vector<std::string> lines = pane_lines(t.capture());
    ASSERT_EQ(lines.size(), 24u);
    EXPECT_NE(lines[23].find("the end: row 229"), std::string::npos) << t.capture();
    leave_viewer_and_end(t);
}

} // namespace
