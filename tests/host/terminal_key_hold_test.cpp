// Presses and releases inferred from a terminal without releases: a key sent once is a tap, its
// repeats make it held from its first press until they stop, a second tap is a second press,
// another key ends the hold; and the kitty protocol's own presses and releases pass as they are.
#include "host/terminal/input/key_hold.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr int64_t kMs = 1000000;

// "P80" a press, "P80@0" a press of a key down since 0 ms, "U80" a release, "BRK".
std::string kinds(const std::vector<KeyInput>& inputs) {
    std::string s;
    for (const KeyInput& in : inputs) {
        if (in.kind == KeyInput::CtrlBreak) {
            s += "BRK ";
            continue;
        }
        s += in.kind == KeyInput::Press ? "P" : "U";
        s += std::to_string(in.key.make);
        if (in.down_since != INT64_MAX) s += "@" + std::to_string(in.down_since / kMs);
        s += " ";
    }
    return s;
}

// The key as the terminal sends it, without releases (reported: with the kitty protocol's).
KeyEvent sent(Key k, KeyEvent::Kind kind = KeyEvent::Press, bool reported = false) {
    return {kind, pc_key(k), reported};
}

struct Hold {
    KeyHold h;
    std::vector<KeyInput> out;
    void at(int64_t ms, const KeyEvent& e) { key_hold_event(h, e, ms * kMs, out); }
    void tick(int64_t ms) { key_hold_tick(h, ms * kMs, out); }
};

TEST(TerminalKeyHold, AKeySentOnceIsATapReleasedAfterTheTapHold) {
    Hold t;
    t.at(0, sent(Key::Down));
    t.tick(kTapHoldNs / kMs - 1);
    EXPECT_EQ(kinds(t.out), "P80 ");
    EXPECT_EQ(key_hold_deadline(t.h), kTapHoldNs);
    t.tick(kTapHoldNs / kMs);
    EXPECT_EQ(kinds(t.out), "P80 U80 ");
    // Waiting for a first repeat that never comes ends without anything more.
    t.tick(kFirstRepeatWaitNs / kMs);
    EXPECT_EQ(key_hold_deadline(t.h), INT64_MAX);
    EXPECT_EQ(kinds(t.out), "P80 U80 ");
}

TEST(TerminalKeyHold, RepeatsHoldTheKeyFromItsFirstPressUntilTheyStop) {
    for (int64_t delay : {250, 500, 660}) {
        SCOPED_TRACE(delay);
        Hold t;
        t.at(0, sent(Key::Up));
        int64_t last = 0;
        for (int64_t at = delay; at <= 1500; at += 33) {
            t.tick(at);
            t.at(at, sent(Key::Up));
            last = at;
        }
        t.tick(last + kNextRepeatWaitNs / kMs - 1);
        EXPECT_EQ(kinds(t.out), "P72 U72 P72 P72@0 ");
        t.tick(last + kNextRepeatWaitNs / kMs);
        EXPECT_EQ(kinds(t.out), "P72 U72 P72 P72@0 U72 ");
    }
}

TEST(TerminalKeyHold, EachTapIsAPress) {
    Hold t;
    for (int i = 0; i < 3; ++i) t.at(0, sent(Key::Down)); // three at once
    t.at(50, sent(Key::Down));                            // within the last one's tap hold
    t.tick(200);
    EXPECT_EQ(kinds(t.out), "P80 U80 P80 U80 P80 U80 P80 U80 ");
    t.out.clear();
    t.at(300, sent(Key::Down)); // in the wait for a repeat: a second tap, or the first repeat
    t.tick(300 + kNextRepeatWaitNs / kMs);
    t.at(600, sent(Key::Down));
    t.at(2000, sent(Key::Down));
    EXPECT_EQ(kinds(t.out), "P80 U80 P80 U80 P80 ");
    EXPECT_EQ(key_hold_deadline(t.h), (2000 * kMs) + kTapHoldNs); // a tap again
}

TEST(TerminalKeyHold, AHoldAfterATapOrAfterALateRepeatIsHeldFromItsPress) {
    // A tap, and 600 ms later a hold: its press looks like the tap's first repeat, until its
    // own repeats come 500 ms after it.
    Hold t;
    t.at(0, sent(Key::Down));
    t.at(600, sent(Key::Down));
    for (int64_t at = 1100; at <= 1400; at += 33) t.at(at, sent(Key::Down));
    EXPECT_EQ(kinds(t.out), "P80 U80 P80 U80 P80 P80@600 ");
    // Repeats that pause for longer than kNextRepeatWaitNs, then go on: the hold goes on.
    t.out.clear();
    t.at(1700, sent(Key::Down));
    t.at(1733, sent(Key::Down));
    EXPECT_EQ(kinds(t.out), "U80 P80 P80@1397 ");
}

TEST(TerminalKeyHold, AnotherKeyOrCtrlBreakReleasesTheHeldOneFirst) {
    Hold t;
    t.at(0, sent(Key::Up));
    t.at(10, sent(Key::Down));
    t.at(20, {KeyEvent::CtrlBreak, {}, false});
    key_hold_release(t.h, t.out);
    EXPECT_EQ(kinds(t.out), "P72 U72 P80 U80 BRK ");
}

TEST(TerminalKeyHold, ReportedPressesAndReleasesAreExact) {
    Hold t;
    t.at(0, sent(Key::Down, KeyEvent::Press, true));
    for (int64_t at = 500; at < 2000; at += 33) t.at(at, sent(Key::Down, KeyEvent::Repeat, true));
    t.tick(5000);
    t.at(5000, sent(Key::Down, KeyEvent::Release, true));
    EXPECT_EQ(kinds(t.out), "P80 U80 ");
    EXPECT_EQ(key_hold_deadline(t.h), INT64_MAX);
    // A key pressed before the protocol was on is released by its reported release.
    t.out.clear();
    t.at(6000, sent(Key::Up));
    t.at(6400, sent(Key::Up, KeyEvent::Repeat, true));
    t.at(6430, sent(Key::Up, KeyEvent::Repeat, true));
    t.at(6460, sent(Key::Up, KeyEvent::Release, true));
    EXPECT_EQ(kinds(t.out), "P72 U72 P72 P72@6000 U72 ");
}

// The key that resumed the program from the shell (fg and Return) reaches it as a release, or a
// repeat, of a key it never saw pressed: it acts on nothing. A press of its own still does.
TEST(TerminalKeyHold, AReleaseOrRepeatWithoutItsPressActsOnNothing) {
    Hold t;
    t.at(0, sent(Key::Enter, KeyEvent::Repeat, true));
    t.at(30, sent(Key::Enter, KeyEvent::Release, true));
    t.tick(1000);
    EXPECT_EQ(kinds(t.out), "");
    t.at(1000, sent(Key::Enter, KeyEvent::Press, true));
    t.at(1100, sent(Key::Enter, KeyEvent::Release, true));
    t.at(1200, sent(Key::Enter, KeyEvent::Release, true)); // once only
    EXPECT_EQ(kinds(t.out), "P28 U28 ");
}

} // namespace
