// The demo pictures: DOS names, sizes the list admits, a SAUCE record behind the end-of-file
// byte, and an interpretation that reports nothing on the console.
#include "program/ansi/interpreter.h"
#include "program/viewer/view_preparation.h"
#include "support/test_program.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

uint32_t le32(const std::string& s, std::size_t at) {
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = v << 8 | static_cast<uint8_t>(s[at + i]);
    return v;
}

TEST(DemoPictures, AreListableWithSauceAndInterpretCleanly) {
    fs::path demo = fs::path(LUMAROCK_SOURCE_DIR) / "demo";
    int tallest = 0, count = 0;
    for (const auto& entry : fs::directory_iterator(demo)) {
        std::string name = entry.path().filename().string();
        SCOPED_TRACE(name);
        ASSERT_EQ(entry.path().extension(), ".ANS");
        ASSERT_LE(entry.path().stem().string().size(), 8u);
        std::ifstream in(entry.path(), std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        std::string bytes = ss.str();
        ASSERT_LE(bytes.size(), 65000u);
        ASSERT_GT(bytes.size(), 129u);
        std::string sauce = bytes.substr(bytes.size() - 128);
        EXPECT_EQ(sauce.substr(0, 7), "SAUCE00");
        EXPECT_EQ(le32(sauce, 90), bytes.size() - 129); // the data before the end-of-file byte
        EXPECT_EQ(bytes[bytes.size() - 129], '\x1a');
        EXPECT_EQ(static_cast<uint8_t>(sauce[96]), 80); // width

        TestProgram t;
        con_clear(t.m);
        interpret_bytes(t.p(), reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
        for (int row = 1; row <= 25; ++row) EXPECT_EQ(t.video_row(row), std::string(80, ' '));
        EXPECT_EQ(t.p().interp.attribute, 0x07); // leaves the next picture the start colours
        tallest = std::max<int>(tallest, t.p().rendered_rows);
        ++count;
    }
    EXPECT_GE(count, 3);
    EXPECT_GE(tallest, 150);
}

} // namespace
