// Held keys inferred from repeats: the typematic delay bridged, a release once repeats stop,
// and another key ending the hold.
#include "frontend/terminal/key_hold.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr int64_t kMs = 1000000;

std::string kinds(const std::vector<KeyAction>& actions) {
    std::string s;
    for (const KeyAction& a : actions) {
        s += a.kind == KeyAction::Press ? "P" : a.kind == KeyAction::Repeat ? "R" : "U";
        s += std::to_string(a.key.make) + " ";
    }
    return s;
}

TEST(TerminalKeyHold, ATapIsHeldThroughTheTypematicDelayThenReleased) {
    KeyHold h;
    std::vector<KeyAction> out;
    const PcKey down = pc_key(Key::Down);
    key_hold_input(h, down, 0, out);
    key_hold_tick(h, kFirstRepeatWaitNs - 1, out);
    EXPECT_EQ(kinds(out), "P80 ");
    EXPECT_EQ(key_hold_deadline(h), kFirstRepeatWaitNs);
    key_hold_tick(h, kFirstRepeatWaitNs, out);
    EXPECT_EQ(kinds(out), "P80 U80 ");
    EXPECT_EQ(key_hold_deadline(h), INT64_MAX);
}

TEST(TerminalKeyHold, RepeatsKeepTheKeyHeldAndTheirEndReleasesIt) {
    KeyHold h;
    std::vector<KeyAction> out;
    const PcKey up = pc_key(Key::Up);
    key_hold_input(h, up, 0, out);
    for (int64_t t = 500 * kMs; t <= 1000 * kMs; t += 40 * kMs) {
        key_hold_tick(h, t, out);
        key_hold_input(h, up, t, out);
    }
    const int64_t last = 980 * kMs;
    key_hold_tick(h, last + kNextRepeatWaitNs - 1, out);
    std::string expected = "P72 ";
    for (int i = 0; i < 13; ++i) expected += "R72 ";
    EXPECT_EQ(kinds(out), expected);
    key_hold_tick(h, last + kNextRepeatWaitNs, out);
    EXPECT_EQ(kinds(out), expected + "U72 ");
}

TEST(TerminalKeyHold, AnotherKeyReleasesTheHeldOneFirst) {
    KeyHold h;
    std::vector<KeyAction> out;
    key_hold_input(h, pc_key(Key::Up), 0, out);
    key_hold_input(h, pc_key(Key::Down), 10 * kMs, out);
    key_hold_input(h, pc_key(Key::Down), 20 * kMs, out);
    key_hold_release(h, out);
    key_hold_release(h, out);
    EXPECT_EQ(kinds(out), "P72 U72 P80 R80 U80 ");
}

} // namespace
