// A tap whose make code the program reads late: a program that reads port 60h once a frame, as
// the viewer does, and comes back to the port frames after a press and its release arrived
// (the machine under load), still reads the make code before the break code; a program that
// reads the port in time sees what it always saw, one that reads only the BIOS buffer (or
// stopped reading the port kPortReaderNs before) is not held up, and a program gone for longer
// than kReadWaitNs does not hold the keys back for ever.
#include "host/headless/headless_frontend.h"
#include "pc/devices/ports.h"
#include "pc/machine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr uint8_t kMake = 0x50, kBreak = 0xD0; // Down's

// Polls port 3DAh until the next frame's retrace, having drawn a frame (so that the Machine never
// rests, and the clock stays where the program is).
void next_retrace(Machine& m) {
    ++m.vram.bytes[0];
    const uint64_t frame = m.frame_clock.frame;
    while (!(m.in8(port::kInputStatus1) & input_status1::kVerticalRetrace) ||
           m.frame_clock.frame == frame) {
    }
}

struct Case {
    const char* name;
    bool reads_before;         // read port 60h once a frame before (else only waited for retraces)
    int gap_frames;            // then frames without reading it
    bool reads_after;          // reads it after the tap (else the port is looked at, not read)
    int late_frames;           // frames without a poll after the tap arrived
    std::vector<uint8_t> seen; // port 60h at the next four retraces
};

class LateRead : public testing::TestWithParam<Case> {};

TEST_P(LateRead, TheMakeCodeIsReadBeforeItsBreakCode) {
    const Case& c = GetParam();
    Machine m;
    HeadlessFrontend fe;
    machine_start(m, &fe, nullptr, true);
    for (int i = 0; i < 3 + c.gap_frames; ++i) {
        next_retrace(m);
        if (c.reads_before && i < 3) m.in8(port::kKeyboardData);
    }
    // Half a frame on, a press and its release together (a window system's or the terminal's
    // tap), and then the program is late.
    const int64_t tap = clock_now(m.clock) + kFramePeriodNs / 2;
    clock_advance_to(m.clock, tap);
    machine_input(m, key_press(pc_key(Key::Down)));
    machine_input(m, key_release(pc_key(Key::Down)));
    clock_advance_to(m.clock, tap + c.late_frames * kFramePeriodNs);
    std::vector<uint8_t> seen;
    for (int i = 0; i < 4; ++i) {
        next_retrace(m);
        seen.push_back(c.reads_after ? m.in8(port::kKeyboardData) : m.keyboard.port60);
    }
    EXPECT_EQ(seen, c.seen);
    EXPECT_TRUE(keyboard_waiting(m.keyboard)); // the keystroke is in the BIOS buffer all the same
    // Nothing is held back: the next key goes through at once.
    machine_input(m, key_press(pc_key(Key::Escape)));
    EXPECT_EQ(m.keyboard.port60, 0x01);
}

INSTANTIATE_TEST_SUITE_P(
    Programs, LateRead,
    testing::Values(
        Case{"InTime", true, 0, true, 0, {kMake, kMake, kBreak, kBreak}},
        Case{"LateByFiveFrames", true, 0, true, 5, {kMake, kMake, kBreak, kBreak}},
        // 40 frames are more than kReadWaitNs: the break code went out meanwhile.
        Case{"GoneLongerThanTheWait", true, 0, true, 40, {kBreak, kBreak, kBreak, kBreak}},
        Case{"BiosBufferOnlyLate", false, 0, false, 5, {kBreak, kBreak, kBreak, kBreak}},
        // 10 frames are more than kPortReaderNs: the list after a view.
        Case{"BiosBufferAfterAView", true, 10, false, 0, {kMake, kMake, kBreak, kBreak}}),
    [](const testing::TestParamInfo<Case>& i) { return std::string(i.param.name); });

} // namespace
