// The frame picture keeps the regions that the list drawing relies on.
#include "browser/list_screen.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

namespace {

uint8_t ch(int col, int row) {
    return FrameScreen[(row - 1) * 160 + (col - 1) * 2];
}
uint8_t attr(int col, int row) {
    return FrameScreen[(row - 1) * 160 + (col - 1) * 2 + 1];
}

bool block_graphic(uint8_t c) {
    return c == 0x20 || c == 0xDB || c == 0xDC || c == 0xDD || c == 0xDE || c == 0xDF ||
           (c >= 0xB0 && c <= 0xB2);
}

TEST(FrameScreen, KeepsTheRegionsOfTheListScreen) {
    int art_cells = 0;
    for (int row = 1; row <= 7; ++row) {
        for (int col = 1; col <= 80; ++col) {
            EXPECT_TRUE(block_graphic(ch(col, row))) << col << "," << row;
            EXPECT_EQ(attr(col, row) & 0x80, 0) << "no blinking art";
            if (ch(col, row) != 0x20) ++art_cells;
        }
    }
    EXPECT_GT(art_cells, 200) << "a header worth the name";
    for (int row = 8; row <= 22; ++row) {
        for (int col : {1, 2, 79, 80}) EXPECT_NE(ch(col, row), 0x20) << col << "," << row;
        EXPECT_EQ(ch(3, row), 0x20);
        EXPECT_TRUE(attr(3, row) == 0x08 || attr(3, row) == 0x0F) << row;
        for (int col = 4; col <= 78; ++col) {
            EXPECT_EQ(ch(col, row), 0x20) << col << "," << row;
            EXPECT_EQ(attr(col, row), 0x07) << col << "," << row;
        }
    }
    for (int col = 1; col <= 80; ++col) EXPECT_NE(ch(col, 23), 0x20) << col;
    EXPECT_NE(ch(1, 24), 0x20);
    for (int col = 2; col <= 80; ++col) {
        EXPECT_EQ(ch(col, 24), 0x20);
        EXPECT_EQ(attr(col, 24), 0x0F);
    }
    for (int col = 1; col <= 80; ++col) {
        EXPECT_EQ(ch(col, 25), 0x20);
        EXPECT_EQ(attr(col, 25), 0x0F);
    }
}

} // namespace

namespace {

// The built-in picture is the generator's output, byte for byte, so that an edit made in the
// source alone (and lost at the next generation) shows here.
TEST(FrameScreen, IsWhatItsGeneratorWrites) {
    const std::string root = LUMAROCK_SOURCE_DIR;
    const std::string command =
        "timeout 60 python3 '" + root + "/tools/frame-screen/make_frame_screen.py' 2>&1";
    std::FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string generated;
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) {
        generated.append(buffer, n);
    }
    ASSERT_EQ(pclose(pipe), 0) << generated;
    std::ifstream in(root + "/src/browser/frame_screen.cpp", std::ios::binary);
    std::string committed((std::istreambuf_iterator<char>(in)), {});
    EXPECT_TRUE(generated == committed)
        << "src/browser/frame_screen.cpp differs from what tools/frame-screen writes";
}

} // namespace
