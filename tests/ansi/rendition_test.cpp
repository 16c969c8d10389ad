// Graphics rendition through whole sequences, and the two console reports as they appear on the
// screen: their text, their colours and where the console cursor is left.
#include "program/ansi/interpreter.h"
#include "program/ansi/rendition.h"
#include "program/viewer/view_preparation.h"
#include "support/test_program.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

const std::string E = "\x1b";

void run_picture(TestProgram& t, const std::string& bytes) {
    interpret_bytes(t.p(), reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

std::string trimmed(std::string s) {
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}

// The rows of the console screen that hold text, trimmed.
std::vector<std::string> console_lines(TestProgram& t) {
    std::vector<std::string> out;
    for (int row = 1; row <= 25; ++row) {
        std::string s = trimmed(t.video_row(row));
        if (!s.empty()) out.push_back(s);
    }
    return out;
}

const std::string kInvalid = "invalid graphics rendition code:";

TEST(Rendition, SequencesFromTheStartValues) {
    struct {
        std::string bytes;
        uint8_t attribute;
        uint8_t bold_bit;
        std::vector<std::string> reports;
    } table[] = {
        {E + "[1;31m", 0x0C, 0x08, {}},
        {E + "[31;1m", 0x0C, 0x08, {}},
        {E + "[1m" + E + "[32m", 0x0A, 0x08, {}},
        {E + "[1m" + E + "[32m" + E + "[0;32m", 0x02, 0, {}},
        {E + "[1;34;45m", 0x59, 0x08, {}},
        {E + "[5;47m", 0xF7, 0, {}},
        {E + "[44;33m", 0x16, 0, {}},
        {E + "[0;1;5;46;33m", 0xBE, 0x08, {}},
        {E + "[5;46;33m" + E + "[31m", 0xB4, 0, {}}, // a new foreground keeps blink and background
        {E + "[1;31m" + E + "[44m", 0x1C, 0x08, {}}, // a new background keeps intensity
        {E + "[0;37m", 0x07, 0, {}},
        {E + "[;37m", 0x07, 0, {}},
        {E + "[1;33m" + E + "[;37m", 0x07, 0, {}},
        {E + "[7m" + E + "[4m" + E + "[39m" + E + "[8m", 0x07, 0, {}},
        {E + "[22m", 0x07, 0, {kInvalid + "22"}},
        {E + "[22;31m", 0x04, 0, {kInvalid + "22"}},
        {E + "[25;38;90m", 0x07, 0, {kInvalid + "25", kInvalid + "38", kInvalid + "90"}},
        {E + "[49;65535m", 0x07, 0, {kInvalid + "49", kInvalid + "65535"}},
        {E + "[65537m", 0x0F, 0x08, {}},
    };
    for (const auto& row : table) {
        SCOPED_TRACE(row.bytes.substr(1));
        TestProgram t;
        con_clear(t.m);
        run_picture(t, row.bytes);
        EXPECT_EQ(t.p().interp.attribute, row.attribute);
        EXPECT_EQ(t.p().interp.bold_bit, row.bold_bit);
        EXPECT_EQ(console_lines(t), row.reports);
        // Each report begins on a fresh line: line break, text, line break.
        for (std::size_t i = 0; i < row.reports.size(); ++i) {
            EXPECT_EQ(trimmed(t.video_row(static_cast<int>(2 + 2 * i))), row.reports[i]);
        }
    }
}

TEST(Rendition, InvalidCodeReportIsWhiteOnBlackAndLeavesTheColours) {
    TestProgram t;
    con_goto(t.m, 20, 25);
    t.m.console.attr = 0x4E;
    con_write(t.m, "status");
    run_picture(t, E + "[22m");
    // On the bottom row both line breaks scroll: the report is on row 24, row 25 is empty.
    EXPECT_EQ(trimmed(t.video_row(23)).substr(19), "status");
    EXPECT_EQ(trimmed(t.video_row(24)), kInvalid + "22");
    EXPECT_EQ(t.video_attr(1, 24), 0x0F);
    EXPECT_EQ(t.video_attr(34, 24), 0x0F);
    EXPECT_EQ(trimmed(t.video_row(25)), "");
    EXPECT_EQ(t.m.console.attr, 0x0F);
    EXPECT_EQ(t.m.console.col, 1);
    EXPECT_EQ(t.m.console.row, 25);
}

TEST(Rendition, UnknownEscapeReport) {
    struct {
        std::string bytes;
        std::string line;
    } table[] = {
        {E + "X", "unknown Code: ESC X"},
        {E + "^", "unknown Code: ESC ^"},
        {E + "~", "unknown Code: ESC ~"},
        {E + "s", "unknown Code: ESC s"},
    };
    for (const auto& row : table) {
        SCOPED_TRACE(row.line);
        TestProgram t;
        con_clear(t.m);
        t.m.console.attr = 0x1A;
        run_picture(t, row.bytes);
        EXPECT_EQ(console_lines(t), std::vector<std::string>{row.line});
        for (int col = 1; col <= 19; ++col) EXPECT_EQ(t.video_attr(col, 1), 0x0F) << col;
        EXPECT_EQ(t.m.console.attr, 0x0F);
        EXPECT_EQ(t.m.console.col, 1);
        EXPECT_EQ(t.m.console.row, 2);
        // The character is then handled as ordinary input.
        EXPECT_EQ(t.p().render_buffer[0], static_cast<uint8_t>(row.bytes[1]));
        EXPECT_EQ(t.p().interp.attribute, 0x07);
    }
}

} // namespace
