// The frame picture keeps the regions that the list drawing relies on.
#include "program/browser/frame_screen.h"
#include "support/bounded_command.h"

#include <gtest/gtest.h>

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
    Command generator({"python3", root + "/tools/frame-screen/make_frame_screen.py"});
    generator.seconds = 60;
    const CommandResult r = run_command(generator);
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string& generated = r.out;
    std::ifstream in(root + "/src/program/browser/frame_screen.cpp", std::ios::binary);
    std::string committed((std::istreambuf_iterator<char>(in)), {});
    EXPECT_TRUE(generated == committed)
        << "src/program/browser/frame_screen.cpp differs from what tools/frame-screen writes";
}

} // namespace
