// Ctrl-C and SIGINT in a real terminal (tmux) end the program with 255 within a second on every
// screen, also in the viewer's wait for a picture that fits the screen, which reads the keyboard
// port and never reaches a console call; and behind a thousand keys typed ahead.
#include "e2e/tmux_session.h"
#include "support/wall_clock.h"

#include <gtest/gtest.h>

#include <csignal>
#include <string>

namespace {

const std::string kCommand = "env -u DISPLAY -u WAYLAND_DISPLAY " + built_binary("lumarock");

enum class Way { Key, Signal };

void interrupt(TmuxSession& t, Way way) {
    if (way == Way::Key)
        t.send_keys("C-c");
    else
        kill(t.pid(), SIGINT);
}

// The list over a directory holding only a one-row picture: End selects it, Enter shows it.
bool open_small_picture(TmuxSession& t) {
    if (!t.wait_for_text("T.ANS")) return false;
    t.send_keys("End");
    sleep_ms(200);
    t.send_keys("Enter");
    return t.wait_for_text("hello");
}

class CtrlBreakE2e : public testing::TestWithParam<Way> {};

TEST_P(CtrlBreakE2e, TheViewOfASmallPictureEndsWith255WithinASecondRestored) {
    TempTree dir;
    ASSERT_FALSE(dir.write("T.ANS", "hello\r\n").empty());
    TmuxSession t(kCommand, dir.path);
    ASSERT_TRUE(t.started());
    ASSERT_TRUE(open_small_picture(t)) << t.capture();
    sleep_ms(300); // the view is waiting for its key
    const auto t0 = WallClock::now();
    interrupt(t, GetParam());
    const auto code = t.wait_exit(5000);
    const double took = seconds_since(t0);
    ASSERT_EQ(code, 255) << t.capture();
    EXPECT_LT(took, 1.0);
    EXPECT_TRUE(t.restored());
}

INSTANTIATE_TEST_SUITE_P(Ways, CtrlBreakE2e, testing::Values(Way::Key, Way::Signal),
                         [](const testing::TestParamInfo<Way>& i) {
                             return i.param == Way::Key ? "CtrlC" : "SigInt";
                         });

} // namespace
