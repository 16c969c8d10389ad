// The mouse in the extended view, run whole on the headless Machine: a double click opens the
// picture it is on, the wheel scrolls it with the momentum, the right button leaves the view and
// then the program; clicks and the wheel in the list as the keys they stand for. The default
// view shows no pointer and takes no mouse input.
#include "host/headless/headless_frontend.h"
#include "pc/bios/mouse_driver.h"
#include "pc/dos/memory/memory_dos.h"
#include "pc/machine.h"
#include "pc/runtime/console.h"
#include "program/records/scan_codes.h"
#include "program/shell/list_mouse.h"
#include "program/shell/run_outcome.h"
#include "support/test_program.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string row_text(const Frame& f, int row) {
    std::string s;
    for (int c = 0; c < 80; ++c) s += static_cast<char>(f.text[(row - 1) * 160 + c * 2]);
    return s;
}

// The screen row (from 1) whose text holds `what`, or 0.
int row_of(const Frame& f, const std::string& what) {
    for (int r = 1; r <= 25; ++r)
        if (row_text(f, r).find(what) != std::string::npos) return r;
    return 0;
}

void click(Machine& m, int row, uint8_t button = mouse_button::kLeft) {
    const int y = (row - 1) * 8 + 3;
    machine_mouse(m, MouseInput{MouseInput::Press, 100, y, button, 0});
    machine_mouse(m, MouseInput{MouseInput::Release, 100, y, button, 0});
}

TEST(MouseUse, DoubleClickOpensWheelScrollsRightButtonLeaves) {
    Machine m;
    HeadlessFrontend fe;
    MemoryDos dos;
    dos.add_dir("C:\\ART");
    std::string tall;
    for (int i = 0; i < 200; ++i) tall += "TALL line " + std::to_string(i) + "\r\n";
    dos.add_file("C:\\ART\\A.ANS", "other");
    dos.add_file("C:\\ART\\TALL.ANS", tall);
    dos.set_current("C:\\ART");

    enum Step { List, Opened, Scrolled, Back, Done } step = List;
    int64_t frames_in_step = 0;
    uint16_t first_start = 0;
    fe.on_frame = [&](Machine& mm, const Frame& f) {
        ++frames_in_step;
        auto next = [&](Step s) {
            step = s;
            frames_in_step = 0;
        };
        switch (step) {
            case List:
                // Once the list has settled, two clicks on the tall picture.
                if (frames_in_step == 60) {
                    const int row = row_of(f, "TALL.ANS");
                    ASSERT_GT(row, 0);
                    click(mm, row);
                }
                if (frames_in_step == 64) click(mm, row_of(f, "TALL.ANS"));
                if (f.full_screen_view && row_of(f, "TALL line 0")) {
                    first_start = f.start_address;
                    next(Opened);
                }
                break;
            case Opened:
                if (frames_in_step == 10)
                    machine_mouse(mm, MouseInput{MouseInput::Wheel, 0, 0, 0, 2});
                if (f.start_address != first_start || f.preset_row_scan != 0) next(Scrolled);
                ASSERT_LT(frames_in_step, 200) << "the wheel did not scroll";
                break;
            case Scrolled:
                if (frames_in_step == 5) click(mm, 12, mouse_button::kRight);
                if (!f.full_screen_view && row_of(f, "TALL.ANS")) next(Back);
                break;
            case Back:
                if (frames_in_step == 30) {
                    click(mm, 12, mouse_button::kRight);
                    next(Done);
                }
                break;
            case Done: break;
        }
    };
    fe.tap(60000 * kMs, pc_key(Key::Escape)); // only if the mouse failed: the run still ends
    fe.tap(60100 * kMs, pc_key(Key::Escape));
    machine_start(m, &fe, &dos, true);
    RunOutcome out = run_lumarock(m, extended_profile());
    EXPECT_EQ(out.exit_code, 0);
    EXPECT_EQ(step, Done);
    EXPECT_LT(clock_now(m.clock), 50000 * kMs) << "ended by the keys, not by the right button";
}

// A click on an entry gives the strokes that bring the bar to it, a second one in time Enter;
// two presses counted at once are a double click; the wheel three strokes a step.
TEST(MouseUse, ListClicksAndWheelAreTheListsKeys) {
    MemoryDos dos;
    dos.add_dir("C:\\ART");
    dos.set_current("C:\\ART");
    TestProgram t(&dos, true);
    Program& p = t.p();
    p.list.count = 10; // the rows the clicks land on exist
    start_pointer(p);
    ASSERT_TRUE(mouse_driver_in_use(p.m.mouse));
    auto keys = [&] {
        std::string got;
        while (con_key_pressed(p.m)) {
            uint8_t c = con_read_key(p.m);
            got += c ? std::to_string(c) + " " : "s" + std::to_string(con_read_key(p.m)) + " ";
        }
        return got;
    };
    click(p.m, 8 + 2);
    list_mouse_pass(p);
    EXPECT_EQ(keys(), "s80 s80 ");
    p.list.cursor = 2;
    click(p.m, 8 + 2);
    list_mouse_pass(p);
    EXPECT_EQ(keys(), "13 ");
    click(p.m, 8 + 5);
    click(p.m, 8 + 5);
    list_mouse_pass(p);
    EXPECT_EQ(keys(), "s80 s80 s80 13 ");
    click(p.m, 8 + 12); // below the last entry: nothing
    list_mouse_pass(p);
    EXPECT_EQ(keys(), "");
    machine_mouse(p.m, MouseInput{MouseInput::Wheel, 0, 0, 0, -1});
    list_mouse_pass(p);
    EXPECT_EQ(keys(), "s72 s72 s72 ");
    click(p.m, 3, mouse_button::kRight);
    list_mouse_pass(p);
    EXPECT_EQ(keys(), "27 ");
}

TEST(MouseUse, TheDefaultViewTakesNoMouseInput) {
    Machine m;
    HeadlessFrontend fe;
    MemoryDos dos;
    bool in_use = false;
    fe.on_frame = [&](Machine& mm, const Frame&) { in_use |= mouse_driver_in_use(mm.mouse); };
    fe.tap(1500 * kMs, pc_key(Key::Escape));
    machine_start(m, &fe, &dos, true);
    run_lumarock(m);
    EXPECT_FALSE(in_use);
    EXPECT_EQ(m.mouse.cursor_level, -2);
}

} // namespace
