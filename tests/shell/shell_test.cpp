// The program's start-up, main loop end and shut-down, run whole on the headless Machine.
#include "host/headless/headless_frontend.h"
#include "pc/devices/keyboard.h"
#include "pc/dos/memory/memory_dos.h"
#include "pc/machine.h"
#include "program/shell/run_outcome.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

struct ShellRun : ::testing::Test {
    Machine m;
    HeadlessFrontend fe;
    MemoryDos dos;

    RunOutcome run() {
        machine_start(m, &fe, &dos, true);
        return run_lumarock(m);
    }
    static std::string row_text(const Frame& f, int row) {
        std::string s;
        for (int c = 0; c < 80; ++c) s += static_cast<char>(f.text[(row - 1) * 160 + c * 2]);
        return s;
    }
    static bool all_black(const std::array<uint8_t, 768>& dac) {
        return std::all_of(dac.begin(), dac.end(), [](uint8_t v) { return v == 0; });
    }
};

TEST_F(ShellRun, SplashCyclesItsColoursAndEndsInDarkGrey) {
    fe.tap(2000 * kMs, pc_key(Key::Escape));
    RunOutcome out = run();
    EXPECT_EQ(out.exit_code, 0);
    std::vector<uint8_t> attrs;
    for (const Frame& f : fe.frames) {
        if (row_text(f, 13).substr(29, 19) != "...Lumarock v2.0...") continue;
        uint8_t a = f.text[12 * 160 + 29 * 2 + 1];
        if (attrs.empty() || attrs.back() != a) attrs.push_back(a);
    }
    EXPECT_EQ(attrs, (std::vector<uint8_t>{0x08, 0x07, 0x0F, 0x07, 0x08}));
}

TEST_F(ShellRun, StartUpResetsTheMouseHidesTheCursorAndEscapeFadesAndReturns) {
    dos.add_dir("C:\\ART\\PACK1");
    dos.set_current("C:\\ART\\PACK1");
    fe.tap(1500 * kMs, pc_key(Key::Escape));
    RunOutcome out = run();
    EXPECT_EQ(out.exit_code, 0);
    EXPECT_TRUE(out.report.empty());
    EXPECT_EQ(m.mouse.resets, 1);
    EXPECT_EQ(m.mouse.hides, 1);
    // The fade reached black before mode 3 restored the palette.
    bool faded = std::any_of(fe.frames.begin(), fe.frames.end(),
                             [](const Frame& f) { return all_black(f.dac); });
    EXPECT_TRUE(faded);
    Dac d;
    dac_default(d);
    EXPECT_EQ(m.dac.rgb, d.rgb);
    EXPECT_FALSE(m.crtc.reg[0x0A] & 0x20); // cursor shown again
    std::string cwd;
    dos.get_current_dir(0, cwd);
    EXPECT_EQ(cwd, "ART\\PACK1");
    EXPECT_EQ(m.console.attr, m.console.start_attr);
}

TEST_F(ShellRun, AStartDirectoryGoneAtShutDownEndsWithItsRunTimeErrorAfterTheFade) {
    dos.add_dir("C:\\ART");
    dos.set_current("C:\\ART");
    fe.tap(1500 * kMs, pc_key(Key::Escape));
    fe.on_frame = [this](Machine&, const Frame& f) {
        if (f.number == 80) dos.remove("C:\\ART");
    };
    RunOutcome out = run();
    EXPECT_EQ(out.exit_code, 3);
    EXPECT_EQ(out.report, "Runtime error 3 at ChDir.");
    EXPECT_TRUE(all_black(m.dac.rgb)) << "mode 3 must not have been set";
    std::string all;
    for (int r = 1; r <= 25; ++r) all += row_text(fe.frames.back(), r);
    EXPECT_NE(all.find("Runtime error 3 at ChDir."), std::string::npos);
}

TEST_F(ShellRun, CtrlBreakEndsWith255WithoutFadeOrReturn) {
    dos.add_dir("C:\\ART");
    dos.set_current("C:\\ART");
    fe.ctrl_break(1500 * kMs);
    RunOutcome out = run();
    EXPECT_EQ(out.exit_code, 255);
    EXPECT_FALSE(all_black(m.dac.rgb));
    EXPECT_EQ(dos.calls(DosCall::ChangeDir), 0);
    EXPECT_EQ(dos.calls(DosCall::SelectDrive), 0);
    std::string all;
    for (int r = 1; r <= 25; ++r) all += row_text(fe.frames.back(), r);
    EXPECT_NE(all.find("^C"), std::string::npos);
}

TEST_F(ShellRun, AHeldDownArrowRepeatsDownTheList) {
    // C:, "..", then 30 pictures: the bar starts on screen row 8.
    for (int i = 0; i < 30; ++i) dos.add_file("C:\\ART\\P" + std::to_string(10 + i) + ".ANS", "x");
    dos.set_current("C:\\ART");
    fe.press(1500 * kMs, pc_key(Key::Down));
    fe.release(3000 * kMs, pc_key(Key::Down));
    fe.tap(3500 * kMs, pc_key(Key::Escape));
    std::vector<std::pair<int64_t, int>> bar; // when the bar moved, to which row
    fe.on_frame = [&](Machine&, const Frame& f) {
        for (int row = 8; row <= 22; ++row) {
            if ((f.text[(row - 1) * 160 + 4 * 2 + 1] & 0x70) != 0x10) continue;
            if (bar.empty() || bar.back().second != row)
                bar.push_back({static_cast<int64_t>(f.number) * kFramePeriodNs / kMs, row});
        }
    };
    RunOutcome out = run();
    EXPECT_EQ(out.exit_code, 0) << out.report;
    // Pressed: one row at once; held: after 500 ms a row at each of the typematic's repeats
    // (10.9 a second, 11 in the second that follows), none after the release.
    ASSERT_GE(bar.size(), 2u);
    EXPECT_EQ(bar[1].second, 9);
    EXPECT_NEAR(bar[1].first, 1500, 20);
    ASSERT_EQ(bar.size(), 13u);
    EXPECT_NEAR(bar[2].first, 2000, 20);
    EXPECT_NEAR(bar[12].first, 2000 + 10 * kTypematicPeriodNs / kMs, 20);
    EXPECT_EQ(bar.back().second, 20);
}

TEST_F(ShellRun, NoHeapForTheBuffersIsRunTimeError203WithTheSplashStillShown) {
    m.heap.available = 65001 + 1000; // room for LoadBuffer, not for RenderBuffer
    RunOutcome out = run();
    EXPECT_EQ(out.exit_code, 203);
    EXPECT_EQ(out.report, "Runtime error 203 at GetMem.");
    EXPECT_EQ(row_text(fe.frames.back(), 13).substr(29, 19), "...Lumarock v2.0...");
}

TEST_F(ShellRun, ADeepStartDirectoryIsKeptWholeAndReturnedTo) {
    std::string path = "C:";
    for (int i = 0; i < 12; ++i) path += "\\DIRNAME" + std::to_string(i % 10);
    ASSERT_GT(path.size(), 79u);
    dos.add_dir(path);
    dos.set_current(path);
    fe.tap(1500 * kMs, pc_key(Key::Escape));
    RunOutcome out = run();
    EXPECT_EQ(out.exit_code, 0) << out.report;
    std::string cwd;
    dos.get_current_dir(0, cwd);
    EXPECT_EQ("C:\\" + cwd, path);
}

} // namespace
