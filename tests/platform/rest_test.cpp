// At rest the Machine sleeps across frames and runs them afterwards at once: a program waiting
// for every retrace still sees each at its time, every frame is presented at its time (so blink
// keeps its phases), input comes in at the time it came, and the Machine waits at most 10 times
// a second.
#include "frontend/headless/headless_frontend.h"
#include "platform/machine.h"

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
            fe.presented_late.push_back(clock_now(mm.clock) - frame_edge(mm.frames, f.number));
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
        EXPECT_EQ(at, frame_edge(m.frames, m.frames.frame)) << "retrace " << retraces;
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

} // namespace
