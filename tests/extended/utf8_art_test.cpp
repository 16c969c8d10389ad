// Art written in UTF-8 in the extended view: the rule that takes a file as UTF-8, a character a
// cell in its code page glyph, bad bytes and cut characters, and the interpretation in parts.
#include "program/ansi/interpreter.h"
#include "program/ansi/utf8_art.h"
#include "program/viewer/view_preparation.h"
#include "support/layout_fixtures.h"
#include "support/test_program.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

void interpret(Program& p, const std::string& bytes) {
    interpret_bytes(p, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

std::string row(const Program& p, int r, int length) {
    std::string s;
    for (int c = 0; c < length; ++c)
        s += static_cast<char>(p.render_buffer[r * line_bytes(p.layout) + c * 2]);
    return s;
}

std::string repeat(const std::string& s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
}

TEST(Utf8Art, TheRuleTellsUtf8FromCodePage437) {
    struct Case {
        const char* name;
        std::string bytes;
        bool utf8;
    };
    const Case cases[] = {
        {"ASCII only", "plain \x1b[1;31mtext\r\n", false},
        {"blocks and a shade in UTF-8", "\xe2\x96\x88\xe2\x96\x80 \xe2\x96\x91", true},
        {"code page 437 blocks", "\xdb\xdb\xdf\xdc\xb0\xb1\xb2", false},
        // DB B0 is well-formed (U+06F0), the DB DB beside it is not.
        {"code page 437 with a pair that is well-formed", "\xdb\xb0\xdb\xdb\xdb", false},
        {"one bad byte among a hundred characters", repeat("\xe2\x96\x88", 100) + "\xdb", true},
        {"one bad byte among ninety-nine", repeat("\xe2\x96\x88", 99) + "\xdb", false},
        {"an overlong form is bad", "\xc0\xaf\xe2\x96\x88", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(art_is_utf8(reinterpret_cast<const uint8_t*>(c.bytes.data()), c.bytes.size()),
                  c.utf8);
    }
}

TEST(Utf8Art, ACharacterACellInItsGlyph) {
    // Full block, upper half, light shade, a smiling face (01h), e acute, a CJK character that
    // the code page has not, then a bad byte shown as its own glyph.
    const std::string art = "\x1b[38;5;196m\xe2\x96\x88\xe2\x96\x80\xe2\x96\x91\xe2\x98\xba"
                            "\xc3\xa9\xe6\x97\xa5|" +
                            repeat("\xe2\x94\x80", 120) + "\r\n\xdb";
    TestProgram t(nullptr, true);
    interpret(t.p(), art);
    EXPECT_TRUE(t.p().layout.utf8);
    EXPECT_EQ(row(t.p(), 0, 8), "\xdb\xdf\xb0\x01\x82?|\xc4");
    EXPECT_EQ(row(t.p(), 1, 40), std::string(40, '\xc4')); // 120 characters wrap at 80
    EXPECT_EQ(row(t.p(), 2, 1), "\xdb");
    EXPECT_EQ(t.p().rendered_rows, 2u);

    // The default view draws every byte as it always has.
    TestProgram dos;
    interpret(dos.p(), art);
    EXPECT_EQ(row(dos.p(), 0, 4), "\xe2\x96\x88\xe2");
}

TEST(Utf8Art, IncompleteCharacterAtTheEndAndBeforeSauce) {
    TestProgram t(nullptr, true);
    interpret(t.p(), repeat("\xe2\x96\x84", 200) + "\xe2\x96");
    EXPECT_EQ(row(t.p(), 2, 42), std::string(40, '\xdc') + "\xe2\x96");
    // The SAUCE record (binary bytes) plays no part in the rule nor in the cells.
    TestProgram s(nullptr, true);
    interpret(s.p(), "\xe2\x96\x84" + sauce_layout(80, 0, "IBM VGA"));
    EXPECT_TRUE(s.p().layout.utf8);
    EXPECT_EQ(row(s.p(), 0, 2), std::string("\xdc\0", 2));
}

TEST(Utf8Art, EverySplitEndsAsOneRun) {
    const std::string art = "a\xe2\x96\x88\xc3\xa9\xf0\x9f\x98\x80\x1b[1mb\xe2\x96\x80";
    TestProgram whole(nullptr, true);
    interpret(whole.p(), art);
    const std::vector<uint8_t> cells(whole.p().render_buffer, whole.p().render_buffer + 40);
    for (uint32_t k = 0; k <= art.size(); ++k) {
        SCOPED_TRACE(k);
        TestProgram t(nullptr, true);
        t.p().profile.baud = 300;
        interpret(t.p(), art);
        interpret_until(t.p(), k);
        EXPECT_TRUE(interpret_until(t.p(), UINT32_MAX));
        EXPECT_EQ(std::vector<uint8_t>(t.p().render_buffer, t.p().render_buffer + 40), cells);
    }
}

} // namespace
