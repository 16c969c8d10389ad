// The interpreter over byte strings: the exact cells of the render buffer, the cursor and
// the rows reached, for the cases where cursor movement, wrap and sequence syntax meet.
#include "program/ansi/interpreter.h"
#include "program/viewer/picture_load.h"
#include "support/test_program.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using namespace std::string_literals;

// Runs of cells expected in the render buffer: text from (col, row), both from 0.
struct Run {
    int col, row;
    std::string text;
    uint8_t attr = 0x07;
};

struct Case {
    const char* name;
    std::string bytes;
    int x, y;               // cursor afterwards
    int rows;               // rendered_rows
    std::vector<Run> cells; // every other cell stays two zero bytes
};

void run_picture(TestProgram& t, const std::string& bytes) {
    Program& p = t.p();
    std::memcpy(p.load_buffer, bytes.data(), bytes.size());
    p.load_length = static_cast<uint16_t>(bytes.size());
    p.interp.cursor_x = 0;
    p.interp.cursor_y = 0;
    interpret_picture(p);
}

// The render buffer's cells as an image for comparison, so that a failure shows the difference.
std::vector<uint8_t> expected_buffer(const std::vector<Run>& runs) {
    std::vector<uint8_t> b(kRenderBufferSize, 0);
    for (const Run& r : runs) {
        for (std::size_t i = 0; i < r.text.size(); ++i) {
            std::size_t at = static_cast<std::size_t>(r.row) * 160 + (r.col + i) * 2;
            b[at] = static_cast<uint8_t>(r.text[i]);
            b[at + 1] = r.attr;
        }
    }
    return b;
}

std::string describe_differences(const uint8_t* got, const std::vector<uint8_t>& want) {
    std::string out;
    int shown = 0;
    for (int i = 0; i < kRenderBufferSize && shown < 8; i += 2) {
        if (got[i] == want[i] && got[i + 1] == want[i + 1]) continue;
        out += "cell (" + std::to_string(i / 2 % 80) + "," + std::to_string(i / 160) + ") got " +
               std::to_string(got[i]) + "/" + std::to_string(got[i + 1]) + " want " +
               std::to_string(want[i]) + "/" + std::to_string(want[i + 1]) + "\n";
        ++shown;
    }
    return out;
}

const std::string E = "\x1b";

std::vector<Case> cases() {
    std::string eighty(80, 'A');
    std::string x78(78, 'x');
    std::string params127;
    for (int i = 0; i < 127; ++i) params127 += "0;";
    return {
        {"81 printable bytes wrap to the next row",
         eighty + "B",
         1,
         1,
         1,
         {{0, 0, eighty}, {0, 1, "B"}}},
        {"LF on row 255 stays, the next line overwrites",
         E + "[256Hab\r\ncd\n",
         2,
         255,
         255,
         {{0, 255, "cd"}}},
        {"a full row 255 wraps onto itself",
         E + "[256H" + std::string(80, 'x') + "yz",
         2,
         255,
         255,
         {{0, 255, "yz" + x78}}},
        {"5C at column 77 of row 3", E + "[4;78H" + E + "[5C*", 3, 4, 4, {{2, 4, "*"}}},
        {"5C at column 77 of row 255", E + "[256;78H" + E + "[5C*", 3, 255, 255, {{2, 255, "*"}}},
        {"H with zeros", "ab" + E + "[0;0H*", 1, 0, 0, {{0, 0, "*b"}}},
        {"H with ones", "ab" + E + "[1;1H*", 1, 0, 0, {{0, 0, "*b"}}},
        {"H beyond the window", E + "[300;100H*", 0, 255, 255, {{79, 255, "*"}}},
        {"H with the row only", E + "[5H*", 1, 4, 4, {{0, 4, "*"}}},
        {"H with an empty row", E + "[3;3H" + E + "[;5H*", 5, 0, 2, {{4, 0, "*"}}},
        {"H without parameters", "ab\r\n" + E + "[H*", 1, 0, 1, {{0, 0, "*b"}}},
        {"H with a huge row", E + "[99999999999;3H*", 3, 0, 0, {{2, 0, "*"}}},
        {"H counts modulo 65536", E + "[65537;65539H*", 3, 0, 0, {{2, 0, "*"}}},
        {"moves by 0",
         E + "[3;3H" + E + "[0A" + E + "[0B" + E + "[0C" + E + "[0D*",
         3,
         2,
         2,
         {{2, 2, "*"}}},
        {"A without parameter", E + "[3;3H" + E + "[A*", 3, 1, 2, {{2, 1, "*"}}},
        {"A stops at the top, D at the left", E + "[9A" + E + "[9D*", 1, 0, 0, {{0, 0, "*"}}},
        {"B stops at row 255", E + "[999B*", 1, 255, 255, {{0, 255, "*"}}},
        {"65537C moves one column", E + "[65537C*", 2, 0, 0, {{1, 0, "*"}}},
        {"C past the row's end runs on and writes at the linear offset",
         E + "[200C*",
         0,
         2,
         2,
         {{40, 2, "*"}}},
        {"a cell far beyond the buffer is dropped", E + "[256H" + E + "[65535C*", 0, 255, 255, {}},
        // A column left beyond the window by a large count: C without parameter wraps to
        // column 0 of the next row instead of running the excess on.
        {"C without parameter after 160C", E + "[160C" + E + "[CZ", 1, 2, 2, {{0, 2, "Z"}}},
        {"C without parameter after 200C", E + "[200C" + E + "[CZ", 1, 2, 2, {{0, 2, "Z"}}},
        {"C without parameter after 65535C", E + "[65535C" + E + "[CZ", 1, 2, 2, {{0, 2, "Z"}}},
        {"C without parameter at column 79", E + "[1;80H" + E + "[CZ", 1, 1, 1, {{0, 1, "Z"}}},
        {"C without parameter at column 79 of row 255",
         E + "[256;80H" + E + "[CZ",
         1,
         255,
         255,
         {{0, 255, "Z"}}},
        {"65538J clears like 2J", "ab" + E + "[65538J*", 1, 0, 0, {{0, 0, "*"}}},
        {"ESC[m writes m", E + "[m", 1, 0, 0, {{0, 0, "m"}}},
        {"ESC[K writes K", E + "[K", 1, 0, 0, {{0, 0, "K"}}},
        {"ESC[0K does nothing", "a" + E + "[0Kb", 2, 0, 0, {{0, 0, "ab"}}},
        {"ESC[1;2f does nothing", "a" + E + "[1;2fb", 2, 0, 0, {{0, 0, "ab"}}},
        {"ESC[2J empties the picture", "ab\r\n" + E + "[2J*", 1, 0, 1, {{0, 0, "*"}}},
        {"ESC[J empties the picture", "ab\r\ncd" + E + "[J*", 1, 0, 1, {{0, 0, "*"}}},
        {"ESC[1J does nothing", "a" + E + "[1Jb", 2, 0, 0, {{0, 0, "ab"}}},
        {"NUL and TAB are glyphs", "\0\t\a"s, 3, 0, 0, {{0, 0, "\0\t\a"s}}},
        {"BS at column 0 does nothing",
         "\b"
         "a\bb",
         1,
         0,
         0,
         {{0, 0, "b"}}},
        {"SUB ends the picture",
         "ab\x1a"
         "cd",
         2,
         0,
         0,
         {{0, 0, "ab"}}},
        {"SUB as a final is swallowed",
         E + "[0\x1a"
             "cd",
         2,
         0,
         0,
         {{0, 0, "cd"}}},
        {"ESC Q writes Q", E + "Q", 1, 0, 0, {{0, 0, "Q"}}},
        {"ESC ESC starts a new escape", E + E + "[2C*", 3, 0, 0, {{2, 0, "*"}}},
        {"ESC CR acts as CR", "ab" + E + "\rc", 1, 0, 0, {{0, 0, "cb"}}},
        {"ESC LF acts as LF", "ab" + E + "\nc", 3, 1, 1, {{0, 0, "ab"}, {2, 1, "c"}}},
        {"ESC ^ writes ^", E + "^", 1, 0, 0, {{0, 0, "^"}}},
        {"ESC[?7h vanishes", "a" + E + "[?7hb", 2, 0, 0, {{0, 0, "ab"}}},
        {"ESC[?7l vanishes", "a" + E + "[?7lb", 2, 0, 0, {{0, 0, "ab"}}},
        {"ESC[?h vanishes", "a" + E + "[?hb", 2, 0, 0, {{0, 0, "ab"}}},
        {"ESC[?25h leaves 5 and h", "a" + E + "[?25hb", 4, 0, 0, {{0, 0, "a5hb"}}},
        {"CR as a final goes to column 0", "ab" + E + "[3\rc", 1, 0, 0, {{0, 0, "cb"}}},
        {"other finals are consumed silently",
         "a" + E + "[5;5zb" + E +
             "[2\x1b"
             "c",
         3,
         0,
         0,
         {{0, 0, "abc"}}},
        {"save and restore",
         E + "[3;4H" + E + "[s\r\n" + E + "[u*" + E + "[5;1H" + E + "u#",
         4,
         2,
         4,
         {{3, 2, "#"}}},
        {"three CR LF lines reach row 3",
         "one\r\ntwo\r\nsix\r\n",
         0,
         3,
         3,
         {{0, 0, "one"}, {0, 1, "two"}, {0, 2, "six"}}},
        {"only row 0", "just one row", 12, 0, 0, {{0, 0, "just one row"}}},
        {"a last printable byte shows", "end!", 4, 0, 0, {{0, 0, "end!"}}},
        {"parameters past the 128th are dropped",
         E + "[" + params127 + "34;31;1mx",
         1,
         0,
         0,
         {{0, 0, "x", 0x01}}},
        {"digits past the 255th are dropped",
         E + "[" + std::string(254, '0') + "12m" + "x",
         1,
         0,
         0,
         {{0, 0, "x", 0x0F}}},
    };
}

TEST(Interpreter, CellsCursorAndRowsOfEachCase) {
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.name);
        TestProgram t;
        run_picture(t, c.bytes);
        const InterpreterState& s = t.p().interp;
        EXPECT_EQ(s.cursor_x, c.x);
        EXPECT_EQ(s.cursor_y, c.y);
        EXPECT_EQ(t.p().rendered_rows, c.rows);
        std::vector<uint8_t> want = expected_buffer(c.cells);
        EXPECT_EQ(std::memcmp(t.p().render_buffer, want.data(), want.size()), 0)
            << describe_differences(t.p().render_buffer, want);
    }
}

// A sequence cut off by the end of the data is dropped, and the byte after the data (whatever
// an earlier picture left there) is never taken for a part of it.
TEST(Interpreter, SequenceCutOffByTheEndIsDropped) {
    for (std::string tail : {E, E + "[", E + "[12;", E + "[12", E + "[?", E + "[?7"}) {
        SCOPED_TRACE(tail.substr(1));
        for (char stale : {'m', 'H', 'J', 'Q', '5'}) {
            TestProgram t;
            std::string bytes = "ab" + tail;
            t.p().load_buffer[bytes.size()] = static_cast<uint8_t>(stale);
            run_picture(t, bytes);
            EXPECT_EQ(t.p().interp.cursor_x, 2);
            EXPECT_EQ(t.p().interp.cursor_y, 0);
            EXPECT_EQ(t.p().interp.attribute, 0x07);
            EXPECT_EQ(t.p().render_buffer[4], 0);
            EXPECT_EQ(t.video_row(1).find("unknown"), std::string::npos);
        }
    }
}

// The largest picture ending in each unfinished sequence: every byte read lies within the
// 65001 bytes of the load buffer (the sanitizers watch the heap block's end).
TEST(Interpreter, LargestPictureEndingInASequenceStaysInsideTheBuffer) {
    for (std::string tail : {E, E + "[", E + "[1;2", E + "[?", E + "[?5", "x"s}) {
        TestProgram t;
        std::string bytes(65000 - tail.size(), 'z');
        bytes += tail;
        std::memset(t.p().load_buffer + 65000, '[', 1);
        run_picture(t, bytes);
        EXPECT_LE(t.p().run.read_pos, 65001);
    }
}

TEST(Interpreter, ClearEmptiesTheConsoleScreenAndHidesTheCursor) {
    TestProgram t;
    t.m.console.attr = 0x1E;
    con_write(t.m, "status text");
    run_picture(t, "ab" + E + "[2J");
    for (int row = 1; row <= 25; ++row) EXPECT_EQ(t.video_row(row), std::string(80, ' '));
    EXPECT_EQ(t.video_attr(40, 12), 0x1E);
    EXPECT_EQ(t.m.console.col, 1);
    EXPECT_EQ(t.m.console.row, 1);
    EXPECT_TRUE(t.m.crtc.reg[0x0A] & 0x20);
}

TEST(Interpreter, AttributeAndSavedCursorCarryToTheNextPicture) {
    TestProgram t;
    run_picture(t, E + "[1;34mab\r\n" + E + "[5;10H" + E + "[s");
    EXPECT_EQ(t.p().interp.attribute, 0x09);
    std::memset(t.p().render_buffer, 0, kRenderBufferSize);
    run_picture(t, "x" + E + "[uy" + E + "[32mz");
    EXPECT_EQ(t.p().render_buffer[0], 'x');
    EXPECT_EQ(t.p().render_buffer[1], 0x09);
    int at = 4 * 160 + 9 * 2;
    EXPECT_EQ(t.p().render_buffer[at], 'y');
    EXPECT_EQ(t.p().render_buffer[at + 1], 0x09);
    EXPECT_EQ(t.p().render_buffer[at + 3], 0x0A); // bold kept through a new foreground
    EXPECT_EQ(t.p().rendered_rows, 4);
}

TEST(Interpreter, ParamValue) {
    TestProgram t;
    struct {
        std::string digits;
        uint16_t value;
    } table[] = {{"", 0},
                 {"0", 0},
                 {"00017", 17},
                 {"65535", 65535},
                 {"65536", 0},
                 {"65538", 2},
                 {"2147483647", 65535},
                 {"2147483648", 0},
                 {std::string(255, '9'), 0},
                 {std::string(250, '0') + "12345", 12345}};
    for (const auto& row : table) {
        t.p().params.params[0].assign(row.digits);
        EXPECT_EQ(param_value(t.p(), 1), row.value) << row.digits;
    }
    EXPECT_EQ(param_value(t.p(), 129), 0);
}

} // namespace
