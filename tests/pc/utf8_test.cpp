// The one UTF-8 decoder: well-formed characters at their boundaries, every kind of bad input
// replaced byte by byte, a stream's unfinished character told from a bad one; and the code
// page 437 strings made from it.
#include "pc/runtime/cp437.h"
#include "pc/runtime/utf8.h"

#include <gtest/gtest.h>

#include <string>

namespace {

constexpr char32_t R = kReplacementCharacter;

std::string encode(const std::u32string& cps) {
    std::string out;
    for (char32_t c : cps) utf8_append(out, c);
    return out;
}

} // namespace

TEST(Utf8, DecodesWellFormedTextAndReplacesEachBadByteAlone) {
    const struct {
        const char* what;
        std::string bytes;
        std::u32string code_points;
    } cases[] = {
        {"ASCII and NUL", std::string("a\0z", 3), {U'a', 0, U'z'}},
        {"boundaries of every length",
         "\x7F\xC2\x80\xDF\xBF\xE0\xA0\x80\xEF\xBF\xBF\xF0\x90\x80\x80\xF4\x8F\xBF\xBF",
         {0x7F, 0x80, 0x7FF, 0x800, 0xFFFF, 0x10000, 0x10FFFF}},
        {"around the surrogates", "\xED\x9F\xBF\xEE\x80\x80", {0xD7FF, 0xE000}},
        {"a lone continuation byte", "a\x80z", {U'a', R, U'z'}},
        {"overlong forms", "\xC0\xAF\xE0\x80\xAF", {R, R, R, R, R}},
        {"a surrogate", "\xED\xA0\x80", {R, R, R}},
        {"past U+10FFFF", "\xF4\x90\x80\x80", {R, R, R, R}},
        {"leads that begin nothing", "\xF5\xFF", {R, R}},
        {"a character cut by another",
         "\xE2\x82"
         "A",
         {R, R, U'A'}},
        {"a character cut by the end", "A\xF0\x9F\x98", {U'A', R, R, R}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(utf8_decode(c.bytes), c.code_points);
        EXPECT_EQ(utf8_valid(c.bytes), c.code_points.find(R) == std::u32string::npos);
        if (utf8_valid(c.bytes)) {
            EXPECT_EQ(encode(c.code_points), c.bytes);
        }
    }
}

// A stream waits for the rest of a character that may still be well-formed, and no longer.
TEST(Utf8, AStreamWaitsOnlyForWhatMayStillBeACharacter) {
    const struct {
        std::string bytes;
        Utf8Char::Kind kind;
    } cases[] = {
        {"\xC3", Utf8Char::kIncomplete},
        {"\xE2\x82", Utf8Char::kIncomplete},
        {"\xF0\x9F\x98", Utf8Char::kIncomplete},
        {"\xE0\x80", Utf8Char::kBad},
        {"\xED\xA0", Utf8Char::kBad},
        {"\xF4\x90", Utf8Char::kBad},
        {"\xE2\x82\xAC", Utf8Char::kChar},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.bytes));
        const Utf8Char u = utf8_next(c.bytes);
        EXPECT_EQ(u.kind, c.kind);
        if (u.kind != Utf8Char::kChar) {
            EXPECT_EQ(u.length, 1u);
            EXPECT_EQ(utf8_next_in_text(c.bytes).kind, Utf8Char::kBad);
        }
    }
}

TEST(Cp437Strings, ScreenTextShowsEveryGlyphAndNamesKeepTheirAscii) {
    const std::string bytes("\0\x01 A\x1B\xDB", 6);
    EXPECT_EQ(cp437_text_utf8(bytes), std::string(" \u263A A\u2190\u2588"));
    EXPECT_EQ(cp437_name_utf8("CAF\x82.ANS"), "CAF\u00E9.ANS");
    EXPECT_EQ(cp437_name_utf8(std::string("A\x01\x1B", 3)), std::string("A\x01\x1B", 3));
}
