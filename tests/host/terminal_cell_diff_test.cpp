// The terminal's cells from a frame (start address, row rounding, blink, cursor, colours) and
// the bytes written for it: they reproduce the frame, hold no control byte, and say nothing for
// an unchanged screen.
#include "host/terminal/cells/cell_diff.h"
#include "host/terminal/cells/cell_painter.h"
#include "host/terminal/cells/colour_depth.h"
#include "host/terminal/tty/terminfo.h"
#include "pc/devices/dac.h"
#include "pc/frame.h"
#include "support/terminal_screen_model.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>

namespace {

// Gives each test a known start: the first 2000 cells are blanks in attribute 0x07, the colours
// come from the default DAC. A cell is two bytes, the character at an even offset and its
// attribute after it.
Frame default_frame() {
    Frame f;
    Dac d;
    dac_default(d);
    f.dac = d.rgb;
    f.cursor_start = 0x20; // hidden
    for (int i = 0; i < 80 * 25; ++i) {
        f.text[i * 2] = ' ';
        f.text[i * 2 + 1] = 0x07;
    }
    return f;
}

// The cell index counts from the start of text memory, not from the start address, so text can be
// placed off screen first and scrolled to later. Nothing is clipped or wrapped: the caller keeps
// the string inside f.text.
void put(Frame& f, int cell, const char* text, uint8_t attr) {
    for (int i = 0; text[i]; ++i) {
        f.text[(cell + i) * 2] = static_cast<uint8_t>(text[i]);
        f.text[(cell + i) * 2 + 1] = attr;
    }
}

TEST(TerminalCellDiff, CellsComeFromTheStartAddressRoundedToTheNearerRow) {
    Frame f = default_frame();
    put(f, 100 * 80, "top", 0x1E);
    put(f, 101 * 80, "next", 0x07);
    f.start_address = 100 * 80;
    TermScreen s;
    for (int preset : {0, 7, 8, 15}) {
        f.preset_row_scan = static_cast<uint8_t>(preset);
        screen_from_frame(f, ColourDepth::TrueColour, s);
        EXPECT_EQ(s.cells[0].ch, preset < 8 ? 't' : 'n') << "preset " << preset;
    }
    f.preset_row_scan = 0;
    screen_from_frame(f, ColourDepth::TrueColour, s);
    // Attribute 0x1E splits into foreground 14 in the low four bits and background 1 above them.
    EXPECT_EQ(s.cells[0].fg, 0xFFFF55u); // yellow on blue, from the DAC
    EXPECT_EQ(s.cells[0].bg, 0x0000AAu);
    // Addresses wrap within the 16384 cells of text memory.
    f.start_address = 16384 - 40;
    put(f, 0, "wrapped", 0x07);
    screen_from_frame(f, ColourDepth::TrueColour, s);
    // The screen starts at cell 16344, so its cell 40 would be 16384, which wraps to cell 0, where
    // the text was put.
    EXPECT_EQ(s.cells[40].ch, 'w');
}

TEST(TerminalCellDiff, BlinkHidesTheForegroundInItsOffPhaseAndTheCursorFollowsTheConsole) {
    Frame f = default_frame();
    // In 0x8C the top bit asks for blinking and the low four bits are colour 12, light red.
    put(f, 5, "B", 0x8C);
    TermScreen s;
    f.number = 0;
    screen_from_frame(f, ColourDepth::TrueColour, s);
    EXPECT_EQ(s.cells[5].fg, 0xFF5555u);
    f.number = 16;
    screen_from_frame(f, ColourDepth::TrueColour, s);
    // A hidden glyph is expressed through equal colours; the test does not ask for its character
    // to become a blank.
    EXPECT_EQ(s.cells[5].fg, s.cells[5].bg);
    EXPECT_EQ(s.cursor_col, -1);
    // Without bit 5 the cursor is on. The frame number is still 16, where blinking text is hidden,
    // and the cursor is expected all the same.
    f.cursor_start = 0x0D;
    f.cursor_location = 3 * 80 + 7;
    screen_from_frame(f, ColourDepth::TrueColour, s);
    EXPECT_EQ(s.cursor_col, 7);
    EXPECT_EQ(s.cursor_row, 3);
    // The cursor location is an absolute cell, 247 here. Less the start address it is 167, which
    // is row 2, column 7.
    f.start_address = 80; // the cursor moves up with the screen
    screen_from_frame(f, ColourDepth::TrueColour, s);
    EXPECT_EQ(s.cursor_row, 2);
    // Cell 247 now lies before the first shown cell, 800, and such a cursor is reported as column
    // -1, just like a hidden one.
    f.start_address = 10 * 80; // and off it
    screen_from_frame(f, ColourDepth::TrueColour, s);
    EXPECT_EQ(s.cursor_col, -1);
}

TEST(TerminalCellDiff, WhatIsWrittenReproducesEachFrameAndAnUnchangedOneWritesNothing) {
    struct Case {
        int cols, rows, first_row;
        bool scroll_regions;
    };
    // An exact fit, a larger terminal with margins, one a row too short showing the rows from 1 or
    // from 0, and one that may not use scroll regions.
    const Case cases[] = {{80, 25, 0, true},
                          {100, 31, 0, true},
                          {80, 24, 1, true},
                          {80, 24, 0, true},
                          {80, 25, 0, false}};
    for (ColourDepth depth :
         {ColourDepth::TrueColour, ColourDepth::Colours256, ColourDepth::Colours16}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << c.cols << "x" << c.rows << " from row "
                                            << c.first_row << " depth " << int(depth));
            // The fixed seed makes a failure repeatable, and starting it anew here gives each case
            // and depth the same run of frames.
            std::mt19937 rng(7);
            ScreenModel model(c.cols, c.rows, depth);
            // The view remembers what the terminal shows, so it must live as long as the model: a
            // fresh view with an old model, or the reverse, would make the differences
            // meaningless.
            TermView v;
            v.depth = depth;
            v.scroll_regions = c.scroll_regions;
            // A 100x31 terminal shows all 25 rows from column 10 and row 3; 80x24 shows 24 rows
            // from the corner.
            const int shown = std::min(c.rows, 25 - c.first_row);
            const int origin_col = (c.cols - 80) / 2, origin_row = (c.rows - shown) / 2;
            Frame f = default_frame();
            for (uint8_t& b : f.text) b = static_cast<uint8_t>(rng()); // every byte
            TermScreen s;
            for (int step = 0; step < 60; ++step) {
                // Changes here and there, everywhere, and rows moving up and down.
                const int kind = step % 6;
                // Kind 0 redraws widely, 1 and 2 change one or two bytes, 3 and 4 only move the
                // rows, and 5 moves them with three changes on top, so a scroll has to be followed
                // by repairs.
                const int changes = kind == 0 ? 2000 : kind < 3 ? kind : kind == 5 ? 3 : 0;
                for (int k = 0; k < changes; ++k)
                    f.text[(f.start_address * 2 + rng() % 4000) % f.text.size()] =
                        static_cast<uint8_t>(rng());
                if (kind == 3 || kind == 5) f.start_address += 80 * (1 + rng() % 3);
                // The check for 160 covers the largest step back, two rows, so the start address
                // cannot go below zero.
                if (kind == 4 && f.start_address >= 160) f.start_address -= 80 * (1 + rng() % 2);
                // Seven frames a step lets blinking cells change their look while their bytes stay
                // the same.
                f.number = static_cast<uint64_t>(step * 7);
                f.cursor_start = step % 3 ? 0x0D : 0x20;
                f.cursor_location = static_cast<uint16_t>(f.start_address + rng() % 2000);
                // Byte 3 begins the entry of colour 1, so cells must be written again although no
                // text byte has changed.
                if (step == 20) f.dac[3 * 1] = 0x30; // the palette changes
                screen_from_frame(f, depth, s);
                std::string out;
                encode_screen(v, c.cols, c.rows, s, out, c.first_row);
                model.feed(out);
                ASSERT_TRUE(model_shows(model, s, origin_col, origin_row, c.first_row, shown))
                    << "step " << step;
                // Encoding has to record in the view what it sent. The second call must be wholly
                // empty, without even the synchronized update marks around nothing.
                std::string again;
                encode_screen(v, c.cols, c.rows, s, again, c.first_row);
                EXPECT_EQ(again, "");
            }
            EXPECT_EQ(model.control_bytes, 0);
            EXPECT_EQ(model.bad_sequences, 0);
            // This checks both ways: moved rows must be scrolled where regions are allowed, and
            // must not be where they are not.
            EXPECT_EQ(model.scrolls > 0, c.scroll_regions);
            if (c.cols > 80) {
                // The bottom right corner lies in the margin outside the 80x25 picture and must be
                // painted black, not left in the terminal's own background.
                EXPECT_EQ(model.at(c.cols - 1, c.rows - 1).bg, terminal_colour(depth, 0));
            }
        }
    }
}

TEST(TerminalCellDiff, RowsThatMoveAreScrolledInTheirRegionAndOnlyTheNewRowWritten) {
    Frame f = default_frame();
    for (int row = 0; row < 40; ++row)
        put(f, row * 80, ("row " + std::to_string(row)).c_str(), 0x1F);
    TermScreen s;
    for (auto [rows, region] : {std::pair{25, "\x1b[1;25r"}, std::pair{31, "\x1b[4;28r"}}) {
        TermView v;
        std::string out;
        f.start_address = 0;
        screen_from_frame(f, ColourDepth::TrueColour, s);
        encode_screen(v, 80, rows, s, out);
        out.clear();
        f.start_address = 80; // the view one row down the page
        screen_from_frame(f, ColourDepth::TrueColour, s);
        encode_screen(v, 80, rows, s, out);
        EXPECT_NE(out.find(region), std::string::npos) << rows;
        // The literal is split because D is a hex digit and would be taken into the \x1b escape;
        // the M of the reverse index needs no split.
        EXPECT_NE(out.find("\x1b"
                           "D\x1b[r"),
                  std::string::npos)
            << "index, then the whole screen";
        EXPECT_NE(out.find("row 25"), std::string::npos);
        EXPECT_EQ(out.find("row 24"), std::string::npos); // moved, not written
        // A full repaint takes over 2000 bytes, so this bound fails if the rows were rewritten
        // instead of scrolled.
        EXPECT_LT(out.size(), 250u);
        out.clear();
        f.start_address = 0; // and back up
        screen_from_frame(f, ColourDepth::TrueColour, s);
        encode_screen(v, 80, rows, s, out);
        EXPECT_NE(out.find("\x1bM\x1b[r"), std::string::npos) << "reverse index";
        EXPECT_NE(out.find("row 0"), std::string::npos);
        EXPECT_LT(out.size(), 250u);
    }
}

TEST(TerminalCellDiff, OneChangedCellWritesOnlyThatCellAndTheColoursItShows) {
    TermView v;
    TermScreen s;
    std::string out;
    encode_screen(v, 80, 25, s, out);
    // A fresh view knows nothing of the terminal, so all 2000 cells are written though they are
    // blank.
    EXPECT_GT(out.size(), 2000u);
    // Blanks set no foreground; a glyph does.
    s.cells[12 * 80 + 40].ch = 0x1B; // a control byte in the picture becomes its glyph
    out.clear();
    encode_screen(v, 80, 25, s, out);
    // Cell 1000 is row 12, column 40, and positions are sent counting from 1. The background is
    // not sent again, as the view remembers it from the first paint.
    EXPECT_EQ(out, "\x1b[?2026h\x1b[13;41H\x1b[38;2;0;0;0m" + cp437_utf8(0x1B) + "\x1b[?2026l");
    // A blank in another foreground looks the same: nothing to write.
    s.cells[3].fg = 0x123456;
    out.clear();
    encode_screen(v, 80, 25, s, out);
    EXPECT_EQ(out, "");
    // Two cells apart: the one between is written again, shorter than moving over it.
    s.cells[20 * 80 + 10].ch = 'a';
    s.cells[20 * 80 + 12].ch = 'b';
    s.cells[20 * 80 + 20].ch = 'c';
    out.clear();
    encode_screen(v, 80, 25, s, out);
    // After b the cursor stands in column 13, so seven steps right reach column 20. No colour is
    // sent: the black foreground of the previous write is still in force.
    EXPECT_EQ(out, "\x1b[?2026h\x1b[21;11Ha b\x1b[7Cc\x1b[?2026l");
}

// The too-small message is broken between words to the terminal's width (its size now on one
// line), a line a row, as many as it has rows; the next screen repaints.
TEST(TerminalCellDiff, TheMessageFitsTheTerminalAndTheNextScreenRepaints) {
    // At 48 columns "(now" alone would still fit behind the 39 characters of the first line, but
    // the size stays in one piece and moves down. At 4 columns a word longer than the line is cut,
    // and what exceeds the rows is dropped.
    const struct {
        int cols, rows;
        std::vector<std::string> lines; // as shown
    } cases[] = {
        {79, 24, {"Please make the terminal at least 80x24 (now 79x24)"}},
        {48, 10, {"Please make the terminal at least 80x24", "(now 48x10)"}},
        {20, 3, {"Please make the", "terminal at least", "80x24 (now 20x3)"}},
        {12, 2, {"Please make", "the terminal"}},
        {4, 2, {"Plea", "se"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.cols) + "x" + std::to_string(c.rows));
        TermView v;
        TermScreen s;
        std::string out;
        encode_screen(v, 80, 25, s, out);
        out.clear();
        encode_message(v, c.rows, too_small_message(c.cols, c.rows), out);
        ScreenModel model(c.cols, c.rows, ColourDepth::TrueColour);
        model.feed(out);
        for (int row = 0; row < c.rows; ++row) {
            std::u32string shown;
            for (int col = 0; col < c.cols; ++col) shown += model.at(col, row).glyph;
            // Rows below the message are expected blank, so the whole terminal is compared.
            const std::string want = row < static_cast<int>(c.lines.size()) ? c.lines[row] : "";
            EXPECT_EQ(shown, std::u32string(want.begin(), want.end()) +
                                 std::u32string(c.cols - want.size(), U' '))
                << "row " << row;
        }
        out.clear();
        // The screen is the one painted before the message, yet it must be written in full, since
        // the message has replaced it on the terminal.
        encode_screen(v, 80, 25, s, out);
        EXPECT_GT(out.size(), 2000u);
    }
}

// COLORTERM outranks the colour count, the count outranks the name in TERM, and 16 colours is what
// remains. A count of -1 stands for none known, an empty COLORTERM counts as unset, and TERM may
// be null.
TEST(TerminalColourDepth, ChosenFromColortermTerminfoAndTerm) {
    EXPECT_EQ(choose_colour_depth("truecolor", 8, "xterm"), ColourDepth::TrueColour);
    EXPECT_EQ(choose_colour_depth("24bit", -1, "linux"), ColourDepth::TrueColour);
    EXPECT_EQ(choose_colour_depth(nullptr, 256, "tmux-256color"), ColourDepth::Colours256);
    EXPECT_EQ(choose_colour_depth(nullptr, -1, "xterm-256color"), ColourDepth::Colours256);
    EXPECT_EQ(choose_colour_depth(nullptr, 8, "linux"), ColourDepth::Colours16);
    EXPECT_EQ(choose_colour_depth(nullptr, 16777216, "xterm-direct"), ColourDepth::TrueColour);
    EXPECT_EQ(choose_colour_depth("", -1, nullptr), ColourDepth::Colours16);
}

// GNU screen drops 24-bit colour: inside it the depth is its own entry's, whatever COLORTERM the
// terminal around it set; tmux passes 24-bit colour on and keeps it, under either TERM it uses.
TEST(TerminalColourDepth, GnuScreenIsJudgedByItsOwnEntryBeforeAnInheritedColorterm) {
    // With both variables set, TERM decides: a tmux name means tmux is the inner one, while
    // "screen" could be either and gets the cautious depth.
    struct Case {
        const char *term, *tmux, *sty;
        ColourDepth depth;
    } cases[] = {
        {"screen", nullptr, "4242.pts-1.host", ColourDepth::Colours16},
        {"screen.xterm-256color", nullptr, "4242.pts-1.host", ColourDepth::Colours256},
        {"screen-256color", nullptr, nullptr, ColourDepth::Colours256}, // ssh from inside screen
        {"screen", "sock,42,0", nullptr, ColourDepth::TrueColour},      // tmux under TERM=screen
        {"tmux-256color", "sock,42,0", "4242.pts-1.host", ColourDepth::TrueColour},
        {"screen", "sock,42,0", "4242.pts-1.host", ColourDepth::Colours16}, // either inside
        {"xterm-256color", nullptr, nullptr, ColourDepth::TrueColour},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.term);
        const TerminfoFacts entry = read_terminfo(c.term);
        // The expected depths rest on the installed entries. A skip leaves the whole test, so the
        // cases after a missing entry are not run.
        if (!entry.found) GTEST_SKIP() << "no terminfo entry for " << c.term;
        EXPECT_EQ(choose_colour_depth("truecolor", entry.colours, c.term,
                                      inside_gnu_screen(c.term, c.tmux, c.sty)),
                  c.depth);
    }
}

TEST(TerminalColourDepth, NearestColours) {
    // The 16 VGA colours map to themselves among the 16 ANSI ones (in ANSI order).
    const uint32_t vga[16] = {0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA,
                              0xAA5500, 0xAAAAAA, 0x555555, 0x5555FF, 0x55FF55, 0x55FFFF,
                              0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};
    // VGA numbers keep blue in bit 0 and red in bit 2, ANSI the other way round: brown, 6 in VGA,
    // becomes 3, and bright colours keep their 8.
    const uint32_t ansi[16] = {0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15};
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(terminal_colour(ColourDepth::Colours16, vga[i]), ansi[i]);
    // Black is 16, the first of the colour cube, not 0, whose look depends on the terminal's own
    // palette.
    EXPECT_EQ(terminal_colour(ColourDepth::Colours256, 0x000000), 16u);
    EXPECT_EQ(terminal_colour(ColourDepth::Colours256, 0xFFFFFF), 231u);
    // The grey ramp starts at 232 with level 8 and rises by 10, so 128 is step 12.
    EXPECT_EQ(terminal_colour(ColourDepth::Colours256, 0x808080), 244u);
    // In the cube this is red 5, green 1, blue 0: 16 + 5*36 + 1*6 = 202.
    EXPECT_EQ(terminal_colour(ColourDepth::Colours256, 0xFF5F00), 202u);
    EXPECT_EQ(terminal_colour(ColourDepth::TrueColour, 0x123456), 0x123456u);
}

} // namespace
