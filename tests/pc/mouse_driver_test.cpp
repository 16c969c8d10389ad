// The mouse driver of interrupt 33h through the Machine: reset, show and hide, position and
// buttons, presses and releases counted between calls, the wheel once asked for, and the BIOS
// timer ticks that a program times double clicks with.
#include "pc/bios/clock_bios.h"
#include "pc/bios/mouse_driver.h"
#include "pc/machine.h"

#include <gtest/gtest.h>

namespace {

struct MouseDriverTest : ::testing::Test {
    Machine m;
    MouseDriverTest() { machine_start(m, nullptr, nullptr, true); }
    Regs call(uint16_t ax, uint16_t bx = 0) {
        Regs r;
        r.ax = ax;
        r.bx = bx;
        m.intr(0x33, r);
        return r;
    }
    void feed(MouseInput::Kind kind, int x, int y, uint8_t button = 0, int wheel = 0) {
        machine_mouse(m, MouseInput{kind, x, y, button, wheel});
    }
};

TEST_F(MouseDriverTest, ResetShowHideAndThePointersLevel) {
    feed(MouseInput::Press, 10, 10);
    Regs r = call(0x0000);
    EXPECT_EQ(r.ax, 0xFFFF);
    EXPECT_EQ(r.bx, 2);
    EXPECT_FALSE(mouse_driver_in_use(m.mouse)); // reset and hidden: the default view's use
    // A reset forgets what was pressed and puts the pointer at the centre.
    r = call(0x0003);
    EXPECT_EQ(r.bx, 0);
    EXPECT_EQ(r.cx, 320);
    EXPECT_EQ(r.dx, 100);
    call(0x0002);
    call(0x0001);
    EXPECT_EQ(m.mouse.cursor_level, -1); // hidden twice: shown once more before it shows
    call(0x0001);
    call(0x0001);
    EXPECT_EQ(m.mouse.cursor_level, 0); // never above 0
    EXPECT_TRUE(mouse_driver_in_use(m.mouse));

    m.mouse.installed = false; // no driver: the registers come back as they went
    r = call(0x0000);
    EXPECT_EQ(r.ax, 0);
    EXPECT_EQ(m.mouse.resets, 2);
}

TEST_F(MouseDriverTest, PositionButtonsAndTheirCountsBetweenCalls) {
    call(0x0000);
    feed(MouseInput::Move, 700, -5); // held to the virtual screen
    Regs r = call(0x0003);
    EXPECT_EQ(r.cx, 639);
    EXPECT_EQ(r.dx, 0);
    // A click that came and went between two calls is still counted, where it was pressed.
    feed(MouseInput::Press, 80, 64, mouse_button::kLeft);
    feed(MouseInput::Release, 88, 72, mouse_button::kLeft);
    feed(MouseInput::Press, 16, 8, mouse_button::kRight);
    r = call(0x0003);
    EXPECT_EQ(r.bx, 0x0002); // the right button is down
    EXPECT_EQ(r.cx, 16);
    r = call(0x0005, mouse_button::kLeft);
    EXPECT_EQ(r.ax, 0x0002);
    EXPECT_EQ(r.bx, 1);
    EXPECT_EQ(r.cx, 80);
    EXPECT_EQ(r.dx, 64);
    EXPECT_EQ(call(0x0005, mouse_button::kLeft).bx, 0); // taken by the call before
    r = call(0x0006, mouse_button::kLeft);
    EXPECT_EQ(r.bx, 1);
    EXPECT_EQ(r.cx, 88);
    EXPECT_EQ(call(0x0005, mouse_button::kRight).bx, 1);
    EXPECT_EQ(call(0x0005, 7).bx, 0); // no such button
}

TEST_F(MouseDriverTest, TheWheelInBhOnceAskedFor) {
    call(0x0000);
    feed(MouseInput::Wheel, 0, 0, 0, 3);
    EXPECT_EQ(call(0x0003).bx, 0); // not asked for: BH stays 0
    Regs r = call(0x0011);
    EXPECT_EQ(r.ax, 0x574D);
    EXPECT_EQ(r.cx & 1, 1);
    feed(MouseInput::Wheel, 0, 0, 0, -2);
    feed(MouseInput::Press, 0, 0, mouse_button::kLeft);
    r = call(0x0003);
    EXPECT_EQ(r.bx, 0xFE01);            // two steps away from the user, the left button down
    EXPECT_EQ(call(0x0003).bx, 0x0001); // taken
    feed(MouseInput::Wheel, 0, 0, 0, -500);
    EXPECT_EQ(call(0x0003).bx >> 8, 0x80); // held to a signed byte
}

TEST_F(MouseDriverTest, TimerTicksFromTheMachinesClock) {
    auto ticks = [&] {
        Regs r;
        r.ax = 0x0000;
        m.intr(0x1A, r);
        return (uint32_t{r.cx} << 16) | r.dx;
    };
    const uint32_t before = ticks();
    clock_advance_to(m.clock, clock_now(m.clock) + 10'000'000'000); // ten seconds
    EXPECT_EQ(ticks() - before, 182u);
}

} // namespace
