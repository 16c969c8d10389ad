// The video kit: text output, the background run, the retrace wait and the palette fade.
#include "program/screen/video_kit.h"
#include "support/test_program.h"

#include <gtest/gtest.h>

namespace {

TEST(VideoKit, WriteTextAtRunsOnIntoTheNextRowInTheWriteColours) {
    TestProgram t;
    select_target_screen(t.p(), kListScreenSegment);
    set_write_colours(t.p(), 0x0E, 0x01);
    write_text_at(t.p(), 79, 3, PString("abc"));
    const uint8_t* ls = t.p().list_screen;
    EXPECT_EQ(ls[2 * 160 + 78 * 2], 'a');
    EXPECT_EQ(ls[2 * 160 + 79 * 2], 'b');
    EXPECT_EQ(ls[3 * 160], 'c');
    EXPECT_EQ(ls[3 * 160 + 1], 0x1E);
    EXPECT_EQ(t.video_char(79, 3), ' '); // the screen itself is not the target
}

TEST(VideoKit, BackgroundRunChangesOnlyHighNibbles) {
    TestProgram t;
    uint8_t* v = t.video();
    for (int i = 0; i < 4000; ++i) v[i] = static_cast<uint8_t>(i * 7);
    std::vector<uint8_t> before(v, v + 4000);
    select_target_screen(t.p(), 0xB800);
    set_background_run(t.p(), 3, 8, 76, 0x1F);
    for (int i = 0; i < 4000; ++i) {
        int cell = i / 2;
        bool in_run = cell >= 7 * 80 + 2 && cell < 7 * 80 + 2 + 76;
        if (in_run && i % 2 == 1) {
            EXPECT_EQ(v[i], (before[i] & 0x0F) | 0x10) << i;
        } else {
            EXPECT_EQ(v[i], before[i]) << i;
        }
    }
}

TEST(VideoKit, WaitVerticalRetraceReturnsAsARetraceBegins) {
    TestProgram t;
    for (int i = 0; i < 3; ++i) {
        wait_vertical_retrace(t.p());
        EXPECT_TRUE(t.m.frame_clock.in_retrace);
        int64_t since_edge =
            clock_now(t.m.clock) - frame_edge(t.m.frame_clock, t.m.frame_clock.frame);
        EXPECT_GE(since_edge, 0);
        EXPECT_LT(since_edge, kRetraceNs);
    }
}

TEST(VideoKit, FadeFromLevel63TakesSixtyFourPassesOfTwoRetraces) {
    TestProgram t;
    for (auto& c : t.m.dac.rgb) c = 0;
    t.m.dac.rgb[5] = 63;
    t.m.dac.rgb[700] = 20;
    std::array<uint8_t, 768> black{};
    uint64_t f0 = t.m.frame_clock.frame;
    fade_palette_to(t.p(), black.data());
    EXPECT_EQ(t.m.dac.rgb, black);
    // One retrace while reading, then two for each of the 64 passes.
    EXPECT_EQ(t.m.frame_clock.frame - f0, 1u + 64u * 2u);
}

TEST(VideoKit, FadeMovesEachComponentOneStepPerPass) {
    TestProgram t;
    std::array<uint8_t, 768> target{};
    target.fill(10);
    for (auto& c : t.m.dac.rgb) c = 8;
    t.m.dac.rgb[0] = 13;
    fade_palette_to(t.p(), target.data());
    EXPECT_EQ(t.m.dac.rgb, target);
}

} // namespace
