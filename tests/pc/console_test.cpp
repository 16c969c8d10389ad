// The console's rules for text, control characters, wrap, scroll, keys and Ctrl-Break.
#include "host/headless/headless_frontend.h"
#include "pc/machine.h"
#include "pc/runtime/console.h"
#include "pc/runtime/run_error.h"

#include <gtest/gtest.h>

namespace {

struct ConsoleTest : ::testing::Test {
    Machine m;
    HeadlessFrontend fe;
    // The machine must start first, because console_start takes its attribute and position from
    // video memory and the cursor registers.
    void SetUp() override {
        machine_start(m, &fe, nullptr, true);
        console_start(m);
    }
    // Columns and rows count from 1, and a cell is two bytes, the character and then its
    // attribute. Column 1 of row 25 is at (24 * 80 + 0) * 2 = 3840, its attribute at 3841.
    uint8_t ch(int col, int row) { return m.vram.bytes[((row - 1) * 80 + col - 1) * 2]; }
    uint8_t at(int col, int row) { return m.vram.bytes[((row - 1) * 80 + col - 1) * 2 + 1]; }
};

TEST_F(ConsoleTest, StartAttributeIsTheCellUnderTheCursorWithoutBlink) {
    // Cell 164 is row 2, column 4 counted from 0, so the console reports 3 and 5. Bit 7 is blink:
    // 0x9E without it is 0x1E.
    m.vram.bytes[(2 * 80 + 4) * 2 + 1] = 0x9E;
    crtc_set_cursor_location(m.crtc, 2 * 80 + 4);
    console_start(m);
    EXPECT_EQ(m.console.attr, 0x1E);
    EXPECT_EQ(m.console.col, 5);
    EXPECT_EQ(m.console.row, 3);
}

TEST_F(ConsoleTest, WrapsInColumn80AndScrollsOnRow25WithTheNewRowInTheCurrentAttribute) {
    con_goto(m, 80, 25);
    m.console.attr = 0x4E;
    // X fills the last cell, and the wrap scrolls it up to row 24 before Y is written. Column 40
    // gets no text, so it shows how the new row was filled.
    con_write(m, "XY");
    EXPECT_EQ(ch(80, 24), 'X');
    EXPECT_EQ(ch(1, 25), 'Y');
    EXPECT_EQ(at(1, 25), 0x4E);
    EXPECT_EQ(at(40, 25), 0x4E);
    EXPECT_EQ(ch(40, 25), ' ');
    EXPECT_EQ(m.console.col, 2);
    EXPECT_EQ(m.console.row, 25);
}

TEST_F(ConsoleTest, ControlCharacters) {
    con_goto(m, 1, 1);
    // The first backspace has no room to move. The second goes back onto B, which C overwrites,
    // and D replaces A after the CR. The literal is split because C would otherwise be read as a
    // hex digit of \x07.
    con_write(m, "\bAB\b\x07"
                 "C\rD\nE");
    EXPECT_EQ(ch(1, 1), 'D');
    EXPECT_EQ(ch(2, 1), 'C');
    EXPECT_EQ(ch(2, 2), 'E'); // LF keeps the column
    EXPECT_EQ(m.console.bells, 1);
    EXPECT_EQ(crtc_cursor_location(m.crtc), 80 + 2);
}

TEST_F(ConsoleTest, ExtendedKeyGivesZeroThenItsScanCode) {
    machine_input(m, key_press(pc_key(Key::Down)));
    machine_input(m, key_press(pc_char_key('a')));
    EXPECT_TRUE(con_key_pressed(m));
    EXPECT_EQ(con_read_key(m), 0);
    // One keystroke is still half read here, so a key must be reported until its scan code is
    // fetched.
    EXPECT_TRUE(con_key_pressed(m));
    EXPECT_EQ(con_read_key(m), 0x50);
    EXPECT_EQ(con_read_key(m), 'a');
    EXPECT_FALSE(con_key_pressed(m));
}

TEST_F(ConsoleTest, KeyBufferHoldsFifteenKeystrokes) {
    for (int i = 0; i < 20; ++i) machine_input(m, key_press(pc_char_key('x')));
    int n = 0;
    while (con_key_pressed(m)) {
        con_read_key(m);
        ++n;
    }
    // The last five keystrokes are dropped.
    EXPECT_EQ(n, 15);
}

TEST_F(ConsoleTest, CtrlBreakAtTheNextWriteEmptiesTheBufferWritesCaretCAndExits255) {
    machine_input(m, key_press(pc_char_key('q')));
    machine_input(m, ctrl_break_input());
    con_goto(m, 1, 1);
    try {
        // The break is noticed before the text goes out, so ^C stands where Z would have been.
        con_write(m, "Z");
        FAIL() << "no exit";
    } catch (const ProgramExit& e) {
        EXPECT_EQ(e.code, 255);
    }
    EXPECT_EQ(ch(1, 1), '^');
    EXPECT_EQ(ch(2, 1), 'C');
    EXPECT_EQ(m.console.row, 2);
    EXPECT_FALSE(keyboard_waiting(m.keyboard));
}

TEST_F(ConsoleTest, CtrlBreakAtTheNextKeyRead) {
    fe.ctrl_break(5 * kMs);
    EXPECT_THROW(
        {
            while (true) con_read_key(m);
        },
        ProgramExit);
}

TEST_F(ConsoleTest, TextMode3ResetsScreenRegistersPaletteAndAttribute) {
    m.console.attr = 0x1F;
    con_write(m, "hello");
    // The first port selects a register and the second sets it.
    m.out8(0x3D4, 0x0C);
    m.out8(0x3D5, 0x12);
    m.out8(0x3D4, 0x08);
    m.out8(0x3D5, 0x07);
    m.out8(0x3C8, 0);
    for (int i = 0; i < 3; ++i) m.out8(0x3C9, 0);
    con_text_mode3(m);
    EXPECT_EQ(ch(1, 1), ' ');
    EXPECT_EQ(at(1, 1), 0x07);
    EXPECT_EQ(m.crtc.reg[0x0C], 0);
    EXPECT_EQ(m.crtc.reg[0x08], 0);
    EXPECT_EQ(m.console.attr, m.console.start_attr);
    Dac d;
    dac_default(d);
    EXPECT_EQ(m.dac.rgb, d.rgb);
}

TEST_F(ConsoleTest, DelayWaitsOnTheVirtualClock) {
    int64_t t0 = clock_now(m.clock);
    con_delay(m, 60);
    EXPECT_GE(clock_now(m.clock) - t0, 60 * kMs);
    // The upper bound catches a delay that overshoots by a millisecond or more.
    EXPECT_LT(clock_now(m.clock) - t0, 61 * kMs);
}

} // namespace
