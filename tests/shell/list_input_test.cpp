// The list's keyboard handler: every navigation key at the edges of the list, the codes it
// returns, and the window invariants after every step.
#include "pc/devices/keyboard.h"
#include "program/browser/file_list.h"
#include "program/browser/list_screen.h"
#include "program/screen/video_kit.h"
#include "program/shell/list_input.h"
#include "support/test_program.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>

namespace {

constexpr uint8_t kUp = 0x48, kDown = 0x50, kPgUp = 0x49, kPgDn = 0x51, kHome = 0x47, kEnd = 0x4F,
                  kIns = 0x52, kDel = 0x53, kF1 = 0x3B;

int at(int col, int row) {
    return (row - 1) * 160 + (col - 1) * 2;
}

struct ListInputTest : ::testing::Test {
    TestProgram t;
    Program& p = t.p();

    void make_list(int count) {
        for (int i = 0; i < count; ++i) append_entry(p, "E" + std::to_string(i), 2);
        draw_file_list(p, 1);
    }
    void extended(uint8_t scan) { keyboard_push(t.m.keyboard, KeyStroke{0, scan}); }
    void character(uint8_t c) { keyboard_push(t.m.keyboard, KeyStroke{c, 0x1C}); }

    // The window invariants, and the bar as the only blue background in the image.
    void expect_invariants() {
        const FileList& l = p.list;
        EXPECT_GE(l.top, 0);
        EXPECT_GE(l.cursor, 0);
        EXPECT_LE(l.cursor, 14);
        if (l.count >= 1) {
            EXPECT_LE(l.top + l.cursor, l.count - 1);
        }
        if (l.count >= 15) {
            EXPECT_LT(l.top + 14, l.count);
        } else {
            EXPECT_EQ(l.top, 0);
        }
        for (int row = 8; row <= 22; ++row) {
            for (int col = 3; col <= 78; ++col) {
                uint8_t bg = p.list_screen[at(col, row) + 1] & 0xF0;
                ASSERT_EQ(bg, row == l.cursor + 8 ? 0x10 : 0x00) << col << "," << row;
            }
        }
        EXPECT_EQ(std::memcmp(t.video(), p.list_screen, 4000), 0);
        EXPECT_EQ(p.kit.target_segment, kListScreenSegment);
    }
};

// Marks that show which drawing a call made: the frame's cell is only restored by a full
// drawing, the row's cell by any drawing.
constexpr int kFrameMark = (1 - 1) * 160 + (1 - 1) * 2;
constexpr int kRowMark = (8 - 1) * 160 + (10 - 1) * 2;
enum Drawn { None, Rows, Full };

struct Case {
    const char* what;
    int count, top, cursor;
    uint8_t ch, scan; // the key: character code, or 0 and a scan code
    int want_top, want_cursor;
    uint8_t want_key;
    Drawn drawn;
};

class NavigationCase : public ListInputTest, public ::testing::WithParamInterface<Case> {};

TEST_P(NavigationCase, MovesReturnsAndDraws) {
    const Case& c = GetParam();
    make_list(c.count);
    p.list.top = static_cast<int16_t>(c.top);
    p.list.cursor = static_cast<int16_t>(c.cursor);
    draw_file_list(p, 1);
    p.list_screen[kFrameMark] = '!';
    p.list_screen[kRowMark] = '!';
    if (c.ch == 0) {
        extended(c.scan);
    } else {
        character(c.ch);
    }

    EXPECT_EQ(poll_list_input(p), c.want_key);
    EXPECT_EQ(p.list.top, c.want_top);
    EXPECT_EQ(p.list.cursor, c.want_cursor);
    EXPECT_EQ(p.list_screen[kFrameMark] == '!', c.drawn != Full) << "frame drawn";
    EXPECT_EQ(p.list_screen[kRowMark] == '!', c.drawn == None) << "rows drawn";
    EXPECT_FALSE(keyboard_waiting(t.m.keyboard));
    expect_invariants();
}

INSTANTIATE_TEST_SUITE_P(
    Keys, NavigationCase,
    ::testing::Values(Case{"down within the window", 20, 0, 3, 0, kDown, 0, 4, 0, None},
                      Case{"down on the last entry", 20, 5, 14, 0, kDown, 5, 14, 0, None},
                      Case{"down on the last of a short list", 7, 0, 6, 0, kDown, 0, 6, 0, None},
                      Case{"down on row 14 scrolls", 20, 0, 14, 0, kDown, 1, 14, 0, Rows},
                      Case{"down on an empty list", 0, 0, 0, 0, kDown, 0, 0, 0, None},
                      Case{"up within the window", 20, 2, 5, 0, kUp, 2, 4, 0, None},
                      Case{"up on row 0 scrolls", 20, 2, 0, 0, kUp, 1, 0, 0, Rows},
                      Case{"up on row 0 at the top redraws", 20, 0, 0, 0, kUp, 0, 0, 0, Rows},
                      Case{"pgdn holds a full window", 20, 0, 0, 0, kPgDn, 5, 0, 0, Full},
                      Case{"pgdn keeps the row", 100, 10, 3, 0, kPgDn, 25, 3, 0, Full},
                      Case{"pgdn near the end is end", 20, 0, 5, 0, kPgDn, 5, 14, 0, Full},
                      Case{"pgdn short list is end", 7, 0, 0, 0, kPgDn, 0, 6, 0, Full},
                      Case{"pgup a page", 100, 40, 7, 0, kPgUp, 25, 7, 0, Full},
                      Case{"pgup from 15 exactly", 40, 15, 2, 0, kPgUp, 0, 2, 0, Full},
                      Case{"pgup below 15 is home", 40, 14, 9, 0, kPgUp, 0, 0, 0, Full},
                      Case{"home", 40, 20, 9, 0, kHome, 0, 0, 0, Full},
                      Case{"end with 40", 40, 0, 0, 0, kEnd, 25, 14, 0, Full},
                      Case{"end with 15", 15, 0, 0, 0, kEnd, 0, 14, 0, Full},
                      Case{"end with 7", 7, 0, 0, 0, kEnd, 0, 6, 0, Full},
                      Case{"end with 0", 0, 0, 0, 0, kEnd, 0, 0, 0, Full},
                      Case{"insert", 20, 0, 3, 0, kIns, 0, 3, 82, None},
                      Case{"delete", 20, 0, 3, 0, kDel, 0, 3, 83, None},
                      Case{"F1", 20, 0, 3, 0, kF1, 0, 3, 0, None},
                      Case{"enter", 20, 0, 3, 13, 0, 0, 3, 13, None},
                      Case{"escape", 20, 0, 3, 27, 0, 0, 3, 27, None},
                      Case{"capital H is not up", 20, 2, 5, 'H', 0, 2, 5, 'H', None},
                      Case{"capital P is not down", 20, 2, 5, 'P', 0, 2, 5, 'P', None},
                      Case{"capital I is not pgup", 40, 20, 5, 'I', 0, 20, 5, 'I', None},
                      Case{"capital Q is not pgdn", 40, 20, 5, 'Q', 0, 20, 5, 'Q', None},
                      Case{"capital G is not home", 40, 20, 5, 'G', 0, 20, 5, 'G', None},
                      Case{"capital O is not end", 40, 20, 5, 'O', 0, 20, 5, 'O', None}),
    [](const auto& info) {
        std::string n = info.param.what;
        for (char& ch : n) {
            if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
        }
        return n;
    });

TEST_F(ListInputTest, NoKeyReturnsAtOnceAndTouchesNothing) {
    make_list(20);
    p.list.cursor = 4;
    std::memset(t.video(), 0x55, 4000);
    select_target_screen(p, 0xB800);
    uint64_t activity = t.m.activity;
    EXPECT_EQ(poll_list_input(p), 0);
    EXPECT_EQ(t.video()[0], 0x55);
    EXPECT_EQ(p.list.cursor, 4);
    EXPECT_EQ(p.kit.target_segment, 0xB800);
    EXPECT_LE(t.m.activity, activity + 1);
}

// The bar moves off the old row: a row that had it loses the blue background.
TEST_F(ListInputTest, BarMovesWithTheSelection) {
    make_list(20);
    select_target_screen(p, kListScreenSegment);
    set_background_run(p, 3, 8, 76, 0x10);
    extended(kDown);
    poll_list_input(p);
    EXPECT_EQ(p.list_screen[at(3, 8) + 1] & 0xF0, 0x00);
    EXPECT_EQ(p.list_screen[at(78, 9) + 1] & 0xF0, 0x10);
    expect_invariants();
}

// A long random walk over lists of every interesting size keeps the invariants at each step.
TEST_F(ListInputTest, InvariantsHoldAfterEveryStep) {
    const uint8_t keys[] = {kUp, kDown, kPgUp, kPgDn, kHome, kEnd, kIns, kDel, kF1};
    std::mt19937 rng(99);
    for (int count : {0, 1, 2, 14, 15, 16, 29, 30, 31, 100}) {
        for (int i = 0; i < kFileListSlots; ++i) {
            if (p.list.entries[i]) heap_delete(t.m.heap, p.list.entries[i]);
            p.list.entries[i] = nullptr;
        }
        p.list.count = p.list.top = p.list.cursor = 0;
        make_list(count);
        for (int step = 0; step < 300; ++step) {
            uint8_t k = keys[rng() % std::size(keys)];
            // Down and Up dominate real use; weight them.
            if (rng() % 2) k = rng() % 2 ? kDown : kUp;
            extended(k);
            poll_list_input(p);
            expect_invariants();
            if (HasFailure()) FAIL() << "count " << count << " step " << step;
        }
    }
}

} // namespace
