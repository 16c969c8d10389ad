// At rest the Machine sleeps across frames and runs them afterwards at once: a program waiting
// for every retrace still sees each at its time, every frame is presented at its time (so blink
// keeps its phases), input comes in at the time it came, and the Machine waits at most 10 times
// a second.
#include "host/headless/headless_frontend.h"
#include "pc/devices/ports.h"
#include "pc/machine.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct CountingFrontend : HeadlessFrontend {
    int waits = 0;
    std::vector<int64_t> presented_late; // how long after its edge each frame was presented
    void wait(Machine& m, int64_t deadline) override {
        ++waits;
        HeadlessFrontend::wait(m, deadline);
    }
};

struct Rest : testing::Test {
    Machine m;
    CountingFrontend fe;
    void SetUp() override {
        fe.keep_text = false;
        fe.on_frame = [this](Machine& mm, const Frame& f) {
            fe.presented_late.push_back(clock_now(mm.clock) - frame_edge(mm.frame_clock, f.number));
        };
        machine_start(m, &fe, nullptr, true);
        m.crtc.reg[0x0A] = 0x20; // no cursor
        m.vram.bytes[1] = 0x87;  // a blinking character
    }
    // Waits for the next retrace as the viewer does; the clock time at its start.
    int64_t next_retrace() {
        while (m.in8(0x3DA) & 0x08) {
        }
        while (!(m.in8(0x3DA) & 0x08)) {
        }
        return clock_now(m.clock);
    }
};

TEST_F(Rest, EveryRetraceIsSeenAndEveryFrameShownAtItsTimeWithAtMostTenWaitsASecond) {
    int retraces = 0;
    while (clock_now(m.clock) < 10000 * kMs) {
        const int64_t at = next_retrace();
        ++retraces;
        EXPECT_EQ(at, frame_edge(m.frame_clock, m.frame_clock.frame)) << "retrace " << retraces;
    }
    EXPECT_NEAR(retraces, 701, 1);
    EXPECT_LE(fe.waits, 100);
    ASSERT_GE(fe.registers.size(), 700u);
    for (std::size_t i = 0; i < fe.registers.size(); ++i) {
        EXPECT_EQ(fe.registers[i].number, i + 1);
        EXPECT_LE(fe.presented_late[i], kRetraceNs + kRetraceGraceNs);
    }
}

TEST_F(Rest, InputDuringARestComesInAtItsTime) {
    const int64_t pressed = 1234 * kMs;
    fe.press(pressed, pc_key(Key::Down));
    int64_t seen = -1;
    while (seen < 0 && clock_now(m.clock) < 3000 * kMs)
        if (m.in8(0x60) == 0x50) seen = clock_now(m.clock);
    EXPECT_GE(seen, pressed);
    EXPECT_LT(seen, pressed + kMs);
}

// What the program writes in the text memory it reaches ends a rest: in mode 3's map the 32 KiB
// at B800h, in memory map 00 all 128 KiB at A000h (the Machine compares only the text in view).
TEST_F(Rest, AWriteInTheTextInViewEndsTheRest) {
    struct Case {
        uint8_t miscellaneous; // graphics controller register 06h
        uint16_t segment;
        uint32_t offset;
    };
    for (const Case& c :
         {Case{0x0E, segment::kColourText, 100}, Case{0x02, segment::kGraphics, 0x10001},
          Case{0x02, segment::kGraphics, 0x1FFFF}}) {
        m.out8(port::kGraphicsIndex, graphics_reg::kMiscellaneous);
        m.out8(port::kGraphicsData, c.miscellaneous);
        for (int i = 0; i < kQuietFramesForRest + 2; ++i) next_retrace();
        ASSERT_TRUE(rest_at(m)) << c.offset;
        m.segment(c.segment)[c.offset] ^= 0x01;
        next_retrace();
        EXPECT_FALSE(rest_at(m)) << c.offset;
    }
}

} // namespace
