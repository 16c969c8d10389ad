// The interpreter in the extended view beside the DOS program's: line feeds, the private modes
// for line wrap and iCE, a picture far taller than 256 rows, and the SAUCE layout (width, iCE,
// font, spacing) including widths and names that make no sense.
#include "program/ansi/interpreter.h"
#include "program/viewer/picture_layout.h"
#include "program/viewer/view_preparation.h"
#include "support/layout_fixtures.h"
#include "support/shared_art.h"
#include "support/test_program.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

using namespace std::string_literals;

// The text of `length` cells of a render buffer row from column `col`.
std::string cells(const Program& p, int row, int col, int length) {
    // A cell is two bytes, character then attribute, so the attribute is skipped. An unwritten
    // cell reads as a NUL, which the string keeps, so the result has exactly `length` characters.
    std::string s;
    for (int c = col; c < col + length; ++c)
        s += static_cast<char>(p.render_buffer[row * line_bytes(p.layout) + c * 2]);
    return s;
}

void interpret(Program& p, const std::string& bytes) {
    interpret_bytes(p, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

// Both rows are compared as exactly two characters, so row0 and row1 must point at two bytes or
// more. Two NULs mean a row left untouched: the sequence printed nothing there.
struct ModeCase {
    const char* name;
    std::string bytes;
    const char* row0; // the first cells of row 0 in the extended view
    const char* row1;
    bool ice;
};

TEST(ExtendedInterpreter, LineFeedAndPrivateModes) {
    const ModeCase cases[] = {
        {"bare LF returns to column 0", "ab\ncd", "ab", "cd", false},
        {"iCE on, not written", "\x1b[?33hab", "ab", "\0\0", true},
        {"iCE on and off again", "\x1b[?33h\x1b[?33lab", "ab", "\0\0", false},
        {"cursor mode consumed", "\x1b[?25lab\x1b[?25h", "ab", "\0\0", false},
        {"two modes in one", "\x1b[?7;33hab", "ab", "\0\0", true},
    };
    for (const ModeCase& c : cases) {
        SCOPED_TRACE(c.name);
        TestProgram t(nullptr, true);
        interpret(t.p(), c.bytes);
        EXPECT_EQ(cells(t.p(), 0, 0, 2), std::string(c.row0, 2));
        EXPECT_EQ(cells(t.p(), 1, 0, 2), std::string(c.row1, 2));
        EXPECT_EQ(t.p().layout.ice, c.ice);
    }
}

// The bare line feed moves down but leaves the cursor in column 2, so c and d land in columns 2
// and 3 of row 1 and the text "3hx" follows in columns 4 to 6.
TEST(ExtendedInterpreter, DefaultViewKeepsItsOwnRules) {
    TestProgram t;
    interpret(t.p(), "ab\ncd\x1b[?33hx");
    EXPECT_EQ(cells(t.p(), 1, 2, 5), "cd3hx"); // the column kept; ?3 taken, "3h" is text
    EXPECT_FALSE(t.p().layout.ice);
}

// The sequences drawing programs and BBS art write beyond the DOS program's dialect: HVP, erase
// in line, a rendition without parameters and font selection with its intermediate space.
TEST(ExtendedInterpreter, DrawingProgramSequences) {
    struct Case {
        const char* name;
        std::string bytes;
        int row, col;
        const char* text;  // the cells from (row, col)
        uint8_t attribute; // of the first of them
    };
    const Case cases[] = {
        {"HVP places the cursor as H", "\x1b[5;10fX", 4, 9, "X", 0x07},
        {"HVP without parameters goes home", "ab\r\n\x1b[fX", 0, 0, "Xb", 0x07},
        {"bare K erases to the end of the row", "\x1b[44mABCDE\x1b[3D\x1b[KZ", 0, 0, "ABZ  ", 0x17},
        {"K erases only to the picture's width", "\x1b[44mABCDE\x1b[3D\x1b[K", 0, 79, " ", 0x17},
        {"0K is bare K", "ABCDE\x1b[3D\x1b[0K", 0, 0, "AB   ", 0x07},
        {"1K erases up to the cursor", "\x1b[41mABCDE\x1b[3D\x1b[1KZ", 0, 0, "  ZD", 0x47},
        {"2K erases the row, the cursor stays", "ABCDE\x1b[3D\x1b[2KZ", 0, 0, "  Z  ", 0x07},
        {"a K of another number does nothing", "ABC\x1b[2D\x1b[7K", 0, 0, "ABC", 0x07},
        {"bare m resets the rendition", "\x1b[1;31;44mA\x1b[mB", 0, 1, "B", 0x07},
        {"font selection is taken whole", "\x1b[0;40 DX\x1b[1;255 DY", 0, 0, "XY", 0x07},
        {"other intermediates are taken too", "\x1b[1 qX\x1b[2!pY", 0, 0, "XY", 0x07},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestProgram t(nullptr, true);
        interpret(t.p(), c.bytes);
        EXPECT_EQ(cells(t.p(), c.row, c.col, static_cast<int>(std::strlen(c.text))), c.text);
        EXPECT_EQ(t.p().render_buffer[c.row * line_bytes(t.p().layout) + c.col * 2 + 1],
                  c.attribute);
    }
}

TEST(ExtendedInterpreter, DefaultViewPrintsTheSequencesItDoesNotKnow) {
    TestProgram t;
    interpret(t.p(), "\x1b[KA\x1b[mB\x1b[0;40 DC\x1b[3;5fD");
    EXPECT_EQ(cells(t.p(), 0, 0, 7), "KAmBDCD"); // the space ends the parameters
}

// The art ends where its SAUCE record says: before the record found by its id (with or without
// the end-of-file byte before it, and its comment block), or at FileSize where that is less.
TEST(ExtendedInterpreter, ArtEndsBeforeItsSauceRecord) {
    const auto record = [](uint32_t file_size, int comments = 0) {
        std::string r = sauce_layout(80).substr(1); // without its end-of-file byte
        for (int i = 0; i < 4; ++i) r[90 + i] = static_cast<char>(file_size >> (8 * i) & 0xFF);
        r[104] = static_cast<char>(comments);
        return r;
    };
    struct Case {
        const char* name;
        std::string bytes;
        const char* row0; // 8 cells
    };
    const std::string comment = "COMNT" + std::string(64, 'c');
    const Case cases[] = {
        {"no end-of-file byte", "art" + record(3), "art\0\0\0\0\0"},
        {"another byte in its place", "art!" + record(0), "art!\0\0\0\0"},
        {"FileSize says less", "art!" + record(3), "art\0\0\0\0\0"},
        {"FileSize past the file", "art" + record(99999), "art\0\0\0\0\0"},
        {"FileSize past the record", "art" + record(100), "art\0\0\0\0\0"},
        {"a comment block", "art" + comment + record(0, 1), "art\0\0\0\0\0"},
        {"no record: every byte", "art SAUCE", "art SAUC"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestProgram t(nullptr, true);
        interpret(t.p(), c.bytes);
        EXPECT_EQ(cells(t.p(), 0, 0, 8), std::string(c.row0, 8));
        EXPECT_EQ(t.p().rendered_rows, 0u);
    }
}

// A text file is lines ending at their line breaks: a line that fills the row and its break
// make one row; an ANSI picture wraps as the DOS console does.
TEST(ExtendedInterpreter, TextFileLineThatFillsTheRowAddsNoBlankRow) {
    const std::string full(80, '=');
    const std::string bytes = full + "\r\n" + full + "\n" + full + "\r\r\nshort\r\n\r\n" + full +
                              "x\r\n" + full + "\x1b[1m\r\nz";
    const std::string blank(3, '\0'), x("x\0\0", 3), z("z\0\0", 3);
    struct Case {
        bool text;
        std::vector<std::string> rows; // the first 3 cells of each row
    };
    const Case cases[] = {
        {true, {"===", "===", "===", "sho", blank, "===", x, "===", blank, z}},
        {false,
         {"===", blank, "===", blank, "===", blank, "sho", blank, "===", x, "===", blank, z}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text ? "text file" : "ANSI picture");
        TestProgram t(nullptr, true);
        t.p().text_picture = c.text;
        interpret(t.p(), bytes);
        EXPECT_EQ(t.p().rendered_rows + 1, c.rows.size());
        for (std::size_t r = 0; r < c.rows.size(); ++r)
            EXPECT_EQ(cells(t.p(), static_cast<int>(r), 0, 3), c.rows[r]) << "row " << r;
    }
}

// The 79 dots fill columns 0 to 78 and a lands in column 79. With wrap off, b and c replace it
// there; after ?7h, d replaces c, and that write moves the cursor on to row 1, where e lands.
TEST(ExtendedInterpreter, LineWrapOffWritesOverTheLastColumn) {
    TestProgram t(nullptr, true);
    interpret(t.p(), "\x1b[?7l"s + std::string(79, '.') + "abc\x1b[?7hde");
    EXPECT_EQ(cells(t.p(), 0, 78, 2), ".d"); // wrap on again: d is still written over it
    EXPECT_EQ(cells(t.p(), 1, 0, 1), "e");
    // Each picture starts with line wrap on.
    interpret(t.p(), "\x1b[?7l");
    // Eighty cells fill row 0 and the 81st needs wrap to reach row 1, so this fails if the mode
    // set by the previous call is kept.
    interpret(t.p(), std::string(81, 'x'));
    EXPECT_EQ(cells(t.p(), 1, 0, 1), "x");
}

TEST(ExtendedInterpreter, TallPictureIsInterpretedToItsLastRow) {
    std::string bytes;
    char line[16];
    for (int r = 0; r < 12000; ++r) {
        std::snprintf(line, sizeof line, "R%05d\r\n", r);
        bytes += line;
    }
    TestProgram wide(nullptr, true);
    interpret(wide.p(), bytes);
    // rendered_rows matches the index of the row the cursor ended on: the last text is in row
    // 11999, and its line feed moves on to row 12000.
    EXPECT_EQ(wide.p().rendered_rows, 12000u);
    EXPECT_EQ(cells(wide.p(), 256, 0, 6), "R00256");
    EXPECT_EQ(cells(wide.p(), 11999, 0, 6), "R11999");

    TestProgram dos;
    interpret(dos.p(), bytes.substr(0, 3000 * 8));
    EXPECT_EQ(dos.p().rendered_rows, 255u); // the DOS program stops at row 255
    EXPECT_EQ(cells(dos.p(), 255, 0, 6), "R02999");
}

TEST(ExtendedInterpreter, PastTheLastRowTheCursorStays) {
    TestProgram t(nullptr, true);
    // Moving down by 60000 is held at the last row. The position sequence counts from 1, so its
    // column 5 is index 4, and its row is held in the same way.
    interpret(t.p(), "\x1b[60000B"
                     "a\x1b[65535;5Hb");
    EXPECT_EQ(t.p().rendered_rows, uint32_t(kExtendedLastRow));
    EXPECT_EQ(cells(t.p(), kExtendedLastRow, 0, 1), "a");
    EXPECT_EQ(cells(t.p(), kExtendedLastRow, 4, 1), "b");
}

struct LayoutCase {
    const char* name;
    int width;
    // Bit 0 asks for iCE and the next two bits for the letter spacing: 0x03 is iCE with 8 pixels,
    // 0x04 is 9 pixels without iCE, and 0 leaves the spacing to the font.
    uint8_t flags;
    std::string font;
    // Text wraps at columns, while line_cells is the stored length of a row: 44 columns still take
    // 80 cells, and 161 take 162.
    int columns, line_cells;
    bool ice;
    int font_height; // 0: mode 3's own font, not loaded
    uint8_t spacing;
};

TEST(ExtendedInterpreter, SauceSetsWidthIceFontAndSpacing) {
    const LayoutCase cases[] = {
        {"44 columns", 44, 0, "IBM VGA", 44, 80, false, 0, 9},
        {"160 columns", 160, 0, "", 160, 160, false, 0, 9},
        {"1000 columns", 1000, 0, "", 1000, 1000, false, 0, 9},
        {"odd width, even line", 161, 0, "", 161, 162, false, 0, 9},
        {"width 0: the screen's", 0, 0, "", 80, 80, false, 0, 9},
        {"width 65535: the widest", 65535, 0, "", 1000, 1000, false, 0, 9},
        {"iCE, 8 pixels, 8x8", 80, 0x03, "IBM VGA50", 80, 80, true, 8, 8},
        {"9 pixels, EGA", 80, 0x04, "IBM EGA", 80, 80, false, 14, 9},
        {"Amiga font: 8 dots", 80, 0, "Amiga Topaz 2", 80, 80, false, 16, 8},
        {"Topaz 2+: the Topaz face", 80, 0, "Amiga Topaz 2+", 80, 80, false, 16, 8},
        {"unknown font: VGA", 80, 0, "Comic Mono", 80, 80, false, 0, 9},
        // The VGA's font at 8 pixels: its plain 8x16 shapes, loaded in mode 3's place.
        {"8 pixels, VGA", 80, 0x02, "IBM VGA", 80, 80, false, 16, 8},
    };
    for (const LayoutCase& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.font.starts_with("Amiga") && !font_catalogue_has("Amiga Topaz 2")) {
            std::printf("skipped: %s (fonts-amiga was not installed at build time)\n", c.name);
            continue;
        }
        TestProgram t(nullptr, true);
        interpret(t.p(), std::string(c.columns + 1, 'x') + sauce_layout(c.width, c.flags, c.font));
        const PictureLayout& l = t.p().layout;
        EXPECT_EQ(l.columns, c.columns);
        EXPECT_EQ(l.line_cells, c.line_cells);
        EXPECT_EQ(l.ice, c.ice);
        EXPECT_EQ(l.font ? l.font->height : 0, c.font_height);
        if (l.font) {
            EXPECT_EQ(std::string(l.font->name).substr(0, 9), c.font.substr(0, 9));
        }
        EXPECT_EQ(l.letter_spacing, c.spacing);
        // The text runs to the picture's width, then on in the next row.
        const int w = c.columns;
        EXPECT_EQ(cells(t.p(), 0, w - 1, 1), "x");
        EXPECT_EQ(cells(t.p(), 1, 0, 1), "x");
        if (l.line_cells > w) {
            EXPECT_EQ(t.p().render_buffer[w * 2], 0);
        }
    }
    // The DOS program reads no layout from SAUCE.
    TestProgram dos;
    interpret(dos.p(), std::string(200, 'x') + sauce_layout(44, 0x01, "IBM VGA50"));
    EXPECT_EQ(dos.p().layout.columns, 80);
    EXPECT_FALSE(dos.p().layout.ice);
}

} // namespace

namespace {

std::string corpus_file(const char* name) {
    std::ifstream in(shared_art(std::string("corpus/") + name), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(ExtendedInterpreterCorpus, BareLineFeedsAreLaidOutAsCrLf) {
    REQUIRE_SHARED_ART(shared_art("corpus/cbn-ansilove.ans"));
    const std::string bare = corpus_file("cbn-ansilove.ans");
    std::string crlf;
    for (char c : bare) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    TestProgram ext(nullptr, true), dos;
    interpret(ext.p(), bare);
    interpret(dos.p(), crlf);
    ASSERT_GT(ext.p().rendered_rows, 25u);
    EXPECT_EQ(ext.p().rendered_rows, dos.p().rendered_rows);
    EXPECT_EQ(0, std::memcmp(ext.p().render_buffer, dos.p().render_buffer, kRenderBufferSize));
}

TEST(ExtendedInterpreterCorpus, TallPictureGoesOnPastRow255) {
    REQUIRE_SHARED_ART(shared_art("corpus/fil-ping.ans"));
    const std::string tall = corpus_file("fil-ping.ans");
    TestProgram ext(nullptr, true), dos;
    interpret(ext.p(), tall);
    interpret(dos.p(), tall);
    EXPECT_EQ(dos.p().rendered_rows, 255u);
    EXPECT_GT(ext.p().rendered_rows, 256u);
    // Rows 256 and beyond hold the picture's cells.
    const uint8_t* row = ext.p().render_buffer + 300 * 160;
    EXPECT_TRUE(std::any_of(row, row + 160, [](uint8_t b) { return b != 0; }));
}

} // namespace
