// Ctrl-Break while the program waits without a console call: the Machine acts on it at a polling
// point once kBreakGraceNs has passed, as the console would; a console call in time acts first.
#include "host/headless/headless_frontend.h"
#include "pc/machine.h"
#include "pc/runtime/console.h"
#include "pc/runtime/run_error.h"

#include <gtest/gtest.h>

namespace {

constexpr int64_t kBreakAt = 100 * kMs;

struct Case {
    const char* name;
    int64_t console_call_at; // when the program writes to the console (INT64_MAX: never)
    int64_t ends_at;
};

class LateBreak : public testing::TestWithParam<Case> {};

TEST_P(LateBreak, EndsWith255AndCaretCAtTheConsoleCallOrAfterTheGraceTime) {
    const Case& c = GetParam();
    Machine m;
    HeadlessFrontend fe;
    machine_start(m, &fe, nullptr, true);
    console_start(m);
    con_goto(m, 1, 3);
    machine_input(m, key_press(pc_char_key('q'))); // a key in the buffer, emptied by the break
    fe.ctrl_break(kBreakAt);
    int code = -1;
    try {
        // The viewer's wait for a picture that fits the screen: port 60h in a tight loop.
        while (clock_now(m.clock) < c.console_call_at) m.in8(0x60);
        con_write(m, "Z");
    } catch (const ProgramExit& e) {
        code = e.code;
    }
    EXPECT_EQ(code, 255);
    EXPECT_GE(clock_now(m.clock), c.ends_at);
    EXPECT_LT(clock_now(m.clock), c.ends_at + 2 * kMs);
    const uint8_t* row3 = m.vram.bytes.data() + 2 * 160;
    EXPECT_EQ(row3[0], '^');
    EXPECT_EQ(row3[2], 'C');
    EXPECT_EQ(m.console.row, 4);
    EXPECT_EQ(m.console.col, 1);
    EXPECT_FALSE(keyboard_waiting(m.keyboard));
}

INSTANTIATE_TEST_SUITE_P(
    Waits, LateBreak,
    testing::Values(Case{"ConsoleCallInTime", kBreakAt + 200 * kMs, kBreakAt + 200 * kMs},
                    Case{"NoConsoleCall", INT64_MAX, kBreakAt + kBreakGraceNs}),
    [](const testing::TestParamInfo<Case>& i) { return std::string(i.param.name); });

// Ctrl-Break goes straight to the keyboard, not behind keys held back for their shortest hold.
TEST(LateBreakQueue, CtrlBreakIsNotHeldBehindWaitingKeys) {
    Keyboard k;
    const PcKey a = pc_char_key('a');
    keyboard_input(k, key_press(a), 0);
    keyboard_input(k, key_release(a), 1); // held back until the make code has been seen
    ASSERT_FALSE(k.waiting.empty());
    keyboard_input(k, ctrl_break_input(), 2);
    EXPECT_TRUE(k.break_flag);
    EXPECT_EQ(k.break_at, 2);
}

} // namespace
