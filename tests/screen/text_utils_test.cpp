// String operations.
#include "program/screen/text_utils.h"

#include <gtest/gtest.h>

namespace {

PString s(std::string_view v) {
    return PString(v);
}

TEST(TextUtils, UpcaseTouchesAsciiLettersAndThreeUmlautsOnly) {
    EXPECT_EQ(upcase_cp437(s("file.ans")), s("FILE.ANS"));
    EXPECT_EQ(upcase_cp437(s("\x94\x84\x81")), s("\x99\x8E\x9A"));
    EXPECT_EQ(upcase_cp437(s("\x82\x8E{`")), s("\x82\x8E{`"));
}

TEST(TextUtils, PadRightFillsButNeverCuts) {
    EXPECT_EQ(pad_right(s("AB"), 0, 5), s(std::string_view("AB\0\0\0", 5)));
    EXPECT_EQ(pad_right(s("ABCDEFGHIJKLM"), 0, 12), s("ABCDEFGHIJKLM"));
    EXPECT_EQ(pad_right(s(""), ' ', 0), s(""));
}

TEST(TextUtils, RepeatChar) {
    EXPECT_TRUE(repeat_char(0, 'x').empty());
    PString z = repeat_char(122, 0);
    EXPECT_EQ(z.size(), 122u);
    EXPECT_EQ(z.view(), std::string(122, '\0'));
}

TEST(TextUtils, TrimRightRemovesBlanksOnly) {
    PString a = s("ABC  ");
    trim_right(a);
    EXPECT_EQ(a, s("ABC"));
    PString b = s("   ");
    trim_right(b);
    EXPECT_TRUE(b.empty());
    PString c = s(std::string_view("AB\0", 3));
    trim_right(c);
    EXPECT_EQ(c.size(), 3u);
}

} // namespace
