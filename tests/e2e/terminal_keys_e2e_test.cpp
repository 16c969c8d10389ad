// Keys in a real terminal without key releases (tmux), on the real binary: a tap of Down nudges
// the view by at most a row and a 2 s hold moves it as far as the same hold on the keyboard
// model (the headless Machine, as in the window); the space bar and keypad 5 in either Num Lock
// state stop the view; Alt with a letter is neither Escape nor a letter.
#include "e2e/tall_picture.h"

#include "host/headless/headless_frontend.h"
#include "pc/dos/host/host_dos.h"
#include "pc/machine.h"
#include "program/shell/run_outcome.h"
#include "program/shell/shell.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace fs = std::filesystem;

namespace {

const std::string kCommand = lumarock_in_terminal();

// A pane over a directory holding the tall picture.
class TerminalKeysE2e : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!fs::exists(kTallPicture)) GTEST_SKIP() << "demo/TALL.ANS is missing";
        fs::copy_file(kTallPicture, dir.path / "TALL.ANS");
        t = std::make_unique<TmuxSession>(kCommand, dir.path);
        ASSERT_TRUE(t->started());
    }
    TempTree dir;
    std::unique_ptr<TmuxSession> t;
};

// The row the view comes to rest on after Down is held for hold_ms from the picture's top, on
// the headless Machine with the keyboard's own presses, releases and typematic.
int headless_rest_after_hold(const fs::path& dir, int64_t hold_ms) {
    auto m = std::make_unique<Machine>();
    HeadlessFrontend fe;
    fe.keep_text = false;
    const int64_t press = 3000 * kMs, leave = press + (hold_ms + 4000) * kMs;
    int rest = -1;
    fe.on_frame = [&](Machine&, const Frame& f) {
        if (static_cast<int64_t>(f.number) * kFramePeriodNs < leave) rest = top_row(f);
    };
    fe.tap(1500 * kMs, pc_key(Key::End));
    fe.tap(1700 * kMs, pc_key(Key::Enter));
    fe.press(press, pc_key(Key::Down));
    fe.release(press + hold_ms * kMs, pc_key(Key::Down));
    fe.tap(leave, pc_key(Key::Escape));
    fe.tap(leave + 1000 * kMs, pc_key(Key::Escape));
    HostDos dos(HostDosOptions{.cwd = dir.string()});
    machine_start(*m, &fe, &dos, true);
    EXPECT_EQ(run_lumarock(*m).exit_code, 0);
    return rest;
}

TEST_F(TerminalKeysE2e, ATapNudgesByAtMostARowAndAHoldGoesAsFarAsOnTheKeyboard) {
    const int model = headless_rest_after_hold(dir.path, 2000);
    TmuxSession& t = *this->t;
    ASSERT_TRUE(open_tall_picture(t)) << t.capture();
    ASSERT_EQ(rest_row(t), 0);

    t.send_keys("Down");
    const int nudged = rest_row(t);
    EXPECT_GE(nudged, 0);
    EXPECT_LE(nudged, 1) << "a tap moved the view " << nudged << " rows";

    // Held 2 s: the terminal's first repeat after 500 ms, then every 33 ms.
    t.hold_key("Down", 2000, 500, 33);
    const int held = rest_row(t) - nudged;
    std::printf("2 s hold of Down: %d rows in the terminal, %d on the keyboard model (%.0f %%)\n",
                held, model, 100.0 * held / model);
    EXPECT_GT(model, 100);
    EXPECT_NEAR(held, model, model / 4);
    leave_viewer_and_end(t);
}

TEST_F(TerminalKeysE2e, TheSpaceBarAndKeypad5InEitherNumLockStateStopTheView) {
    TmuxSession& t = *this->t;
    ASSERT_TRUE(open_tall_picture(t)) << t.capture();
    // The space bar, and keypad 5 as xterm sends it without Num Lock (ESC [ E, or ESC O E in
    // application cursor mode), an application keypad with it (ESC O u) and a normal keypad
    // with it (the digit).
    for (const char* stop : {"20", "1b 5b 45", "1b 4f 45", "1b 4f 75", "35"}) {
        SCOPED_TRACE(stop);
        const int before = rest_row(t);
        t.hold_key("Down", 800);
        sleep_ms(100); // moving fast
        t.send_hex(stop);
        sleep_ms(150);
        const int stopped = top_row(t.capture());
        sleep_ms(700);
        EXPECT_EQ(top_row(t.capture()), stopped) << t.capture();
        EXPECT_GT(stopped, before);
    }
    leave_viewer_and_end(t);
}

TEST_F(TerminalKeysE2e, AltWithALetterIsNotEscapeInTheListOrTheViewer) {
    TmuxSession& t = *this->t;
    ASSERT_TRUE(t.wait_for_text("A tall picture")) << t.capture();
    const std::string list = steady_cells(t);
    for (const char* key : {"M-x", "M-a", "M-q"}) t.send_keys(key);
    EXPECT_EQ(t.wait_exit(700), std::nullopt) << "Alt ended the program";
    EXPECT_EQ(visible_cells(t.capture(true)), list);

    ASSERT_TRUE(open_tall_picture(t)) << t.capture();
    for (const char* key : {"M-x", "M-a", "M-q"}) t.send_keys(key);
    sleep_ms(500);
    EXPECT_NE(t.capture().find("TALL: 230 rows"), std::string::npos) << t.capture();
    EXPECT_EQ(top_row(t.capture()), 0);
    leave_viewer_and_end(t);
}

} // namespace
