// The keyboard's typematic and shortest hold: a held key repeats after 500 ms at 10.9 a second
// until released, modifiers neither repeat nor stop a repeat, a hold learnt late repeats from
// its first press and keeps its make code in port 60h as long as the key was down, and a
// release too soon after its press waits, with what follows it; a burst beyond what can be held
// back is dropped without leaving a key down.
#include "pc/devices/keyboard.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr int64_t kMs = 1000000;

// Feeds inputs at their times and ticks the keyboard every millisecond up to `end`, keeping the
// times (ms) of the ticks at which keystrokes entered the buffer, emptied as they come.
struct Typing {
    Keyboard k;
    std::vector<std::pair<int64_t, KeyInput>> inputs;
    std::vector<int64_t> strokes;
    std::vector<uint8_t> port60; // the port at every millisecond
    void until(int64_t end_ms) {
        std::size_t next = 0;
        for (int64_t ms = 0; ms <= end_ms; ++ms) {
            const int64_t now = ms * kMs;
            for (; next < inputs.size() && inputs[next].first <= now; ++next)
                keyboard_input(k, inputs[next].second, now);
            keyboard_tick(k, now);
            for (KeyStroke s; keyboard_pop(k, s);) strokes.push_back(ms);
            port60.push_back(k.port60);
        }
    }
};

std::vector<int64_t> typematic_from(int64_t first, int64_t to) {
    std::vector<int64_t> t;
    for (int64_t at = first * kMs; at <= to * kMs; at += kTypematicPeriodNs)
        t.push_back((at + kMs - 1) / kMs); // the first tick at or after it
    return t;
}

TEST(Keyboard, AHeldKeyRepeatsAtTheTypematicRateUntilReleased) {
    Typing r;
    r.inputs = {{0, key_press(pc_key(Key::Down))},
                {600 * kMs, key_press({0x2A, false, 0, 0})}, // Shift: no repeat of its own
                {700 * kMs, key_release({0x2A, false, 0, 0})},
                {1500 * kMs, key_release(pc_key(Key::Down))}};
    r.until(2500);
    std::vector<int64_t> expected{0};
    for (int64_t t : typematic_from(500, 1500)) expected.push_back(t);
    EXPECT_EQ(r.strokes, expected);
    EXPECT_EQ(r.port60[1400], 0x50);
    EXPECT_EQ(r.port60[2500], 0xD0);
    EXPECT_EQ(keyboard_deadline(r.k), INT64_MAX);
}

TEST(Keyboard, ANewKeyTakesOverTheRepeatAndAReleaseOfAnotherKeyLeavesIt) {
    Typing r;
    r.inputs = {{0, key_press(pc_key(Key::Down))},
                {200 * kMs, key_press(pc_char_key('a'))},
                {300 * kMs, key_release(pc_key(Key::Down))}};
    r.until(750);
    EXPECT_EQ(r.strokes, (std::vector<int64_t>{0, 200, 700}));
    EXPECT_EQ(r.port60[750], 0x1E);
}

TEST(Keyboard, AHoldLearntLateRepeatsFromItsFirstPress) {
    // A terminal's tap, then its repeats from 500 ms: down again, and since 0.
    Typing r;
    r.inputs = {{0, key_press(pc_key(Key::Up))},
                {95 * kMs, key_release(pc_key(Key::Up))},
                {500 * kMs, key_press(pc_key(Key::Up))},
                {533 * kMs, key_press(pc_key(Key::Up), 0)},
                {1000 * kMs, key_release(pc_key(Key::Up))}};
    r.until(1500);
    std::vector<int64_t> expected{0};
    for (int64_t t : typematic_from(500, 1000)) expected.push_back(t);
    EXPECT_EQ(r.strokes, expected);
    // The make code stays in port 60h for the time it was missing while the key was down.
    EXPECT_EQ(r.port60[200], 0xC8);
    EXPECT_EQ(r.port60[1000 + 405 - 1], 0x48);
    EXPECT_EQ(r.port60[1000 + 405], 0xC8);
    // Another key ends that at once.
    Typing cut;
    cut.inputs = r.inputs;
    cut.inputs.push_back({1100 * kMs, key_press(pc_key(Key::Escape))});
    cut.until(1200);
    EXPECT_EQ(cut.port60[1099], 0x48);
    EXPECT_EQ(cut.port60[1100], 0x01);
    // Its first repeat seen at 300 ms: the typematic's own first repeat still comes at 500.
    Typing early;
    early.inputs = {{0, key_press(pc_key(Key::Up))},
                    {95 * kMs, key_release(pc_key(Key::Up))},
                    {300 * kMs, key_press(pc_key(Key::Up))},
                    {333 * kMs, key_press(pc_key(Key::Up), 0)}};
    early.until(600);
    EXPECT_EQ(early.strokes, (std::vector<int64_t>{0, 300, 500, 592}));
}

TEST(Keyboard, AReleaseTooSoonWaitsWithWhatFollowsIt) {
    Typing r;
    r.inputs = {{10 * kMs, key_press(pc_key(Key::Down))},
                {10 * kMs, key_release(pc_key(Key::Down))},
                {10 * kMs, key_press(pc_key(Key::Enter))},
                {10 * kMs, key_release(pc_key(Key::Enter))}};
    r.until(100);
    const int64_t hold = kShortestHoldNs / kMs + 1; // ticked each millisecond
    EXPECT_EQ(r.port60[10 + hold - 1], 0x50);
    EXPECT_EQ(r.port60[10 + hold], 0x1C); // Down's break, then Enter's make at once
    EXPECT_EQ(r.port60[10 + 2 * hold - 1], 0x1C);
    EXPECT_EQ(r.port60[10 + 2 * hold], 0x9C);
    EXPECT_EQ(r.strokes, (std::vector<int64_t>{10, 10 + hold}));
    EXPECT_TRUE(r.k.waiting.empty());
}

// A thousand keys at once (a paste, or keys typed ahead while the program was busy): the held-back
// input stays bounded, the keys that go through are whole taps in order, and a key held before
// the burst and released after it is released (its typematic stops).
TEST(Keyboard, ABurstIsBoundedAndLeavesNoKeyDown) {
    Typing r;
    r.inputs.push_back({0, key_press(pc_key(Key::Down))});
    for (int i = 0; i < 1000; ++i) {
        const PcKey key = pc_char_key(static_cast<char>('a' + i % 26));
        r.inputs.push_back({5 * kMs, key_press(key)});
        r.inputs.push_back({5 * kMs, key_release(key)});
    }
    r.inputs.push_back({5 * kMs, key_release(pc_key(Key::Down))});
    r.inputs.push_back({5 * kMs, key_press(pc_key(Key::Escape))}); // dropped: the bound is full
    r.until(5);
    // The bound, and the releases of keys down by what it let through (the last tap's, Down's).
    EXPECT_LE(r.k.waiting.size(), kHeldBackLimit + 2);
    r.until(3000);
    EXPECT_FALSE(r.k.repeating);
    EXPECT_TRUE(r.k.waiting.empty());
    EXPECT_TRUE(r.k.bound.down.empty());
    EXPECT_GE(r.port60.back(), 0x80); // a break code last: no key down
    // Down, then the first taps (the one applied at once and those held back), nothing else.
    EXPECT_EQ(r.strokes.size(), 1 + 1 + kHeldBackLimit / 2);
}

} // namespace
