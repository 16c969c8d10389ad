// The colour-markup writer and the console colour rules.
#include "program/screen/markup.h"
#include "support/test_program.h"

#include <gtest/gtest.h>

namespace {

struct MarkupCase {
    const char* text;
    uint8_t start_attr;
    const char* written; // the characters that reach the screen
    uint8_t end_attr;
};

class MarkupTest : public ::testing::TestWithParam<MarkupCase> {};

TEST_P(MarkupTest, WritesTheVisibleCharactersAndLeavesTheAttribute) {
    const MarkupCase& c = GetParam();
    TestProgram t;
    t.m.console.attr = c.start_attr;
    con_goto(t.m, 1, 25);
    write_markup(t.p(), PString(c.text));
    std::string expected = c.written;
    EXPECT_EQ(t.video_row(25).substr(0, expected.size()), expected);
    EXPECT_EQ(t.m.console.col, 1 + static_cast<int>(expected.size()));
    EXPECT_EQ(t.m.console.attr, c.end_attr);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MarkupTest,
    ::testing::Values(MarkupCase{"~0^8tracking files...    ", 0x07, "tracking files...    ", 0x08},
                      MarkupCase{"", 0x07, "", 0x07}, MarkupCase{"~0^F", 0x07, "", 0x0F},
                      // a lower-case digit gives 255: white with blink; as background, 7
                      MarkupCase{"^a", 0x07, "", 0x8F}, MarkupCase{"~a", 0x07, "", 0x77},
                      MarkupCase{"~C", 0x07, "", 0x47},
                      // the escape takes the tilde as its digit, then 5 is written
                      MarkupCase{"^~5", 0x07, "5", 0x8F},
                      // a trailing escape has no digit: it changes nothing
                      MarkupCase{"ab^", 0x07, "ab", 0x07}, MarkupCase{"ab~", 0x07, "ab", 0x07}));

TEST(MarkupCells, EachCharacterInTheAttributeInForceWhenItIsWritten) {
    TestProgram t;
    con_goto(t.m, 1, 25);
    write_markup(t.p(), PString("~0^8ab^Fc~1d"));
    EXPECT_EQ(t.video_attr(1, 25), 0x08);
    EXPECT_EQ(t.video_attr(2, 25), 0x08);
    EXPECT_EQ(t.video_attr(3, 25), 0x0F);
    EXPECT_EQ(t.video_attr(4, 25), 0x1F);
}

TEST(SetColours, ForegroundAbove15SetsBlinkAndBackgroundKeepsThreeBits) {
    TestProgram t;
    t.m.console.attr = 0x00;
    set_colours(t.p(), 0x1C, 0x0E); // 1Ch: colour 12 with blink; background 14 → 6
    EXPECT_EQ(t.m.console.attr, 0x8C | 0x60);
    set_colours(t.p(), 7, 0); // a foreground of 0-15 clears blink
    EXPECT_EQ(t.m.console.attr, 0x07);
}

TEST(Cursor, HideAndShowSetTheCursorType) {
    TestProgram t;
    hide_cursor(t.p());
    EXPECT_EQ(t.m.crtc.reg[0x0A], 0x20);
    EXPECT_EQ(t.m.crtc.reg[0x0B], 0x20);
    show_cursor(t.p());
    EXPECT_EQ(t.m.crtc.reg[0x0A], 0x0C);
    EXPECT_EQ(t.m.crtc.reg[0x0B], 0x0D);
}

} // namespace
