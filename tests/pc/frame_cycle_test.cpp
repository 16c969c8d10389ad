// The display's frame cycle: retrace timing, the registers latched for each frame, the
// palette ports, and sleeping while the program only polls.
#include "host/headless/headless_frontend.h"
#include "pc/machine.h"

#include <gtest/gtest.h>

namespace {

struct FrameCycle : ::testing::Test {
    Machine m;
    HeadlessFrontend fe;
    void SetUp() override { machine_start(m, &fe, nullptr, true); }
    void crtc(uint8_t reg, uint8_t v) {
        m.out8(0x3D4, reg);
        m.out8(0x3D5, v);
    }
    void wait_retrace() {
        while (m.in8(0x3DA) & 8) {
        }
        while (!(m.in8(0x3DA) & 8)) {
        }
    }
};

TEST_F(FrameCycle, RetracesComeAt70HzAndPollingSleepsUntilThem) {
    wait_retrace();
    int64_t t0 = clock_now(m.clock);
    for (int i = 0; i < 70; ++i) wait_retrace();
    int64_t elapsed = clock_now(m.clock) - t0;
    EXPECT_NEAR(static_cast<double>(elapsed), 70.0 * 1e9 / 70.086, 1e5);
}

TEST_F(FrameCycle, StartAddressBeforeTheRetraceAndRowScanInItShowTogether) {
    // The way the viewer scrolls: start address, wait for the retrace, then the row scan.
    for (int step = 1; step <= 5; ++step) {
        crtc(0x0C, 0);
        crtc(0x0D, static_cast<uint8_t>(step * 80 % 256));
        wait_retrace();
        crtc(0x08, static_cast<uint8_t>(step));
    }
    wait_retrace();
    ASSERT_GE(fe.registers.size(), 5u);
    for (const FrameRegisters& r : fe.registers) {
        if (r.start_address == 0) continue;
        EXPECT_EQ(r.start_address, r.preset_row_scan * 80 % 256) << "frame " << r.number;
    }
}

TEST_F(FrameCycle, ALateReaderStillSeesTheRetrace) {
    wait_retrace();
    while (m.in8(0x3DA) & 8) {
    }
    // Wake up past the end of the next retrace without having read the port in it.
    clock_advance_to(m.clock,
                     frame_edge(m.frame_clock, m.frame_clock.frame + 1) + kRetraceNs + 1000);
    EXPECT_TRUE(m.in8(0x3DA) & 8);
    EXPECT_FALSE(m.in8(0x3DA) & 8);
}

TEST_F(FrameCycle, FramesCarryTextMemoryDacAndCursor) {
    m.vram.bytes[0] = 'Q';
    m.out8(0x3C8, 1);
    m.out8(0x3C9, 63);
    m.out8(0x3C9, 0x7F); // six bits only
    m.out8(0x3C9, 0);
    crtc(0x0E, 0x01);
    crtc(0x0F, 0x02);
    wait_retrace();
    wait_retrace();
    ASSERT_FALSE(fe.frames.empty());
    const Frame& f = fe.frames.back();
    EXPECT_EQ(f.text[0], 'Q');
    EXPECT_EQ(f.dac[3], 63);
    EXPECT_EQ(f.dac[4], 0x3F);
    EXPECT_EQ(f.cursor_location, 0x0102);
}

TEST_F(FrameCycle, DacReadIndexAutoIncrementsByComponents) {
    m.out8(0x3C8, 255);
    for (uint8_t v : {1, 2, 3, 4, 5, 6}) m.out8(0x3C9, v);
    m.out8(0x3C7, 255);
    EXPECT_EQ(m.in8(0x3C9), 1);
    EXPECT_EQ(m.in8(0x3C9), 2);
    EXPECT_EQ(m.in8(0x3C9), 3);
    EXPECT_EQ(m.in8(0x3C9), 4); // wrapped to entry 0
}

TEST_F(FrameCycle, GreyKeysSendE0ThenTheMakeCodeAndReleasesTheBreakCode) {
    fe.press(1 * kMs, pc_key(Key::Down));
    fe.release(20 * kMs, pc_key(Key::Down));
    while (m.in8(0x60) != 0x50) {
    }
    while (m.in8(0x60) != 0xD0) {
    }
    EXPECT_GE(clock_now(m.clock), 20 * kMs);
}

} // namespace
