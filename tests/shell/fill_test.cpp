// The background description fill as the shell runs it: the prefill before the first showing,
// one step per main-loop pass with a redraw only while the entry may be in view, and a fill
// that goes on where it stopped after a picture was viewed.
#include "host/headless/headless_frontend.h"
#include "pc/dos/memory/memory_dos.h"
#include "pc/machine.h"
#include "program/browser/file_list.h"
#include "program/records/program.h"
#include "program/shell/shell.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

namespace {

std::string picture_name(int n) {
    char name[16];
    std::snprintf(name, sizeof name, "P%02d.ANS", n);
    return name;
}

std::string sauce_record(const std::string& title, const std::string& author) {
    std::string r = "SAUCE00" + title;
    r.resize(42, ' ');
    r += author;
    r.resize(62, ' ');
    r.resize(128, '\0');
    return r;
}

// A program on the headless Machine over C:\ holding `pictures` described pictures (the list
// then has one row more, for C:).
struct FillRun : ::testing::Test {
    Machine m;
    HeadlessFrontend fe;
    MemoryDos dos;
    std::unique_ptr<Program> prog;

    void make(int pictures) {
        for (int n = 0; n < pictures; ++n)
            dos.add_file("C:\\" + picture_name(n),
                         "\x1b[1;31mart\r\n\x1a" +
                             sauce_record("Title " + std::to_string(n), "Ar"));
        machine_start(m, &fe, &dos, true);
        prog = std::make_unique<Program>(m);
    }
    Program& p() { return *prog; }
    bool described(int index) { return p().list.entries[index]->description[0] == 'T'; }
    // A row of the screen as shown (text video memory).
    std::string screen_row(int row) {
        const uint8_t* video = m.segment(0xB800);
        std::string s;
        for (int c = 0; c < 80; ++c) s += static_cast<char>(video[(row - 1) * 160 + c * 2]);
        return s;
    }
};

TEST_F(FillRun, TwentyFiveEntriesAreDescribedBeforeTheFirstShowingTwentySixAfterOneStep) {
    make(24);
    start_up(p());
    EXPECT_TRUE(p().list.fill_done);
    for (int i = 1; i < 25; ++i) EXPECT_TRUE(described(i)) << i;
    // As first shown: the drive row, then every visible picture with its title.
    EXPECT_NE(screen_row(8).find("C:"), std::string::npos) << screen_row(8);
    EXPECT_NE(screen_row(9).find("Title 0 "), std::string::npos) << screen_row(9);
    EXPECT_NE(screen_row(22).find("Title 13 "), std::string::npos) << screen_row(22);
}

TEST_F(FillRun, TwentySixEntriesAreShownAfterOneStep) {
    make(25);
    start_up(p());
    EXPECT_FALSE(p().list.fill_done);
    EXPECT_EQ(p().list.fill_next, 1); // only the drive row, which needs no file
    EXPECT_EQ(dos.calls(DosCall::Open), 0);
    EXPECT_NE(screen_row(8).find("C:"), std::string::npos) << screen_row(8);
    for (int row = 9; row <= 22; ++row)
        EXPECT_EQ(screen_row(row).find("Title"), std::string::npos) << screen_row(row);
}

// A mark in video memory that a redraw, which copies the whole list image, overwrites.
struct Mark {
    uint8_t* cell;
    explicit Mark(Machine& m) : cell(m.segment(0xB800)) {
        cell[0] = 'Q';
        cell[1] = 0x4E;
    }
    bool kept() const { return cell[0] == 'Q' && cell[1] == 0x4E; }
};

TEST_F(FillRun, RedrawsOnlyWhileTheEntryJustDescribedMayBeInView) {
    make(40); // 41 entries
    start_up(p());
    FileList& list = p().list;
    ASSERT_EQ(list.fill_next, 1);

    struct Step {
        int top, cursor, fill_next_before;
        bool redraw;
    };
    for (Step s :
         {Step{0, 0, 1, true}, Step{0, 3, 23, true}, Step{0, 0, 24, false}, Step{0, 0, 30, false},
          Step{10, 2, 33, true}, Step{10, 0, 34, false}, Step{26, 14, 40, true}}) {
        list.top = static_cast<int16_t>(s.top);
        list.cursor = static_cast<int16_t>(s.cursor);
        list.fill_next = static_cast<uint16_t>(s.fill_next_before);
        Mark mark(m);
        fill_pass(p());
        EXPECT_EQ(list.fill_next, s.fill_next_before + 1);
        EXPECT_EQ(!mark.kept(), s.redraw) << "top " << s.top << ", fill_next " << list.fill_next;
        if (s.redraw) {
            // The bar goes straight onto the screen; the list image keeps no bar.
            const uint8_t* video = m.segment(0xB800);
            int row = s.cursor + 8;
            for (int col = 3; col <= 78; ++col)
                EXPECT_EQ(video[(row - 1) * 160 + (col - 1) * 2 + 1] & 0x70, 0x10) << col;
            EXPECT_NE(p().list_screen[(row - 1) * 160 + 3 * 2 + 1] & 0x70, 0x10);
        }
    }
    EXPECT_TRUE(described(40));
    EXPECT_FALSE(list.fill_done);

    // The step that ends the fill is followed by the same test: in view, so a redraw.
    {
        Mark mark(m);
        fill_pass(p());
        EXPECT_TRUE(list.fill_done);
        EXPECT_FALSE(mark.kept());
    }
    // Once done, a pass neither steps nor redraws.
    Mark mark(m);
    int opens = dos.calls(DosCall::Open);
    fill_pass(p());
    EXPECT_TRUE(mark.kept());
    EXPECT_EQ(list.fill_next, 41);
    EXPECT_EQ(dos.calls(DosCall::Open), opens);
}

TEST_F(FillRun, TheFillGoesOnWhereItStoppedAfterAPictureIsViewed) {
    make(40);
    // Down onto the first picture, Enter to view it as soon as the fill has described a few,
    // Escape to leave the picture, Escape to end.
    int enter_at = -1, during_view = -1, step = 0, frames_in_view = 0;
    auto tap = [](Machine& mm, Key k) {
        machine_input(mm, key_press(pc_key(k)));
        machine_input(mm, key_release(pc_key(k)));
    };
    fe.on_frame = [&](Machine& mm, const Frame& f) {
        if (f.number > 5000)
            machine_input(mm, ctrl_break_input()); // never hang: the run ends with a throw
        if (!p().list_screen || p().list.count == 0) return;
        if (step == 0 && p().list.fill_next >= 3) {
            tap(mm, Key::Down);
            step = 1;
        } else if (step == 1 && p().list.cursor == 1) {
            enter_at = p().list.fill_next;
            tap(mm, Key::Enter);
            step = 2;
        } else if (step == 2 && ++frames_in_view == 30) {
            during_view = p().list.fill_next;
        } else if (step == 2 && frames_in_view == 60) {
            EXPECT_EQ(p().list.fill_next, during_view) << "the fill waits while a picture is shown";
            machine_input(mm, key_press(pc_key(Key::Escape))); // the viewer reads port 60h: held
            step = 3;
        } else if (step == 3 && p().list.fill_done) {
            machine_input(mm, key_release(pc_key(Key::Escape)));
            tap(mm, Key::Escape);
            step = 4;
        }
    };
    start_up(p());
    main_loop(p());
    ASSERT_EQ(step, 4);
    EXPECT_GT(enter_at, 1);
    EXPECT_LT(enter_at, 41);
    EXPECT_LE(during_view, enter_at + 1);
    EXPECT_TRUE(p().list.fill_done);
    for (int i = 1; i <= 40; ++i) EXPECT_TRUE(described(i)) << i;
    // Every picture opened once by the fill, and the viewed one once more by the viewer.
    EXPECT_EQ(dos.calls(DosCall::Open), 41);
}

} // namespace
