// 24-bit colours into 16 DAC entries: exact up to 16 colours, the most used kept beyond.
#include "program/formats/colour_fit.h"

#include <gtest/gtest.h>

namespace {

TEST(ColourFit, SixteenColoursAreExactAndStandardOnesKeepTheirIndex) {
    std::vector<uint32_t> colours;
    for (uint32_t i = 0; i < 15; ++i)
        colours.push_back(0x101010 * i + 0x010203), colours.push_back(0x0000AA);
    ColourFit fit;
    fit_colours(colours, fit);
    EXPECT_EQ(fit.distinct, 16u);
    EXPECT_TRUE(fit.exact);
    for (size_t i = 0; i < 15; ++i) {
        EXPECT_EQ(fit.attributes[i] >> 4, 1) << "blue stays colour 1";
        const int fg = fit.attributes[i] & 0x0F;
        const uint32_t c = colours[2 * i];
        EXPECT_EQ(fit.palette[3 * fg], (c >> 16 & 0xFF) >> 2);
        EXPECT_EQ(fit.palette[3 * fg + 1], (c >> 8 & 0xFF) >> 2);
        EXPECT_EQ(fit.palette[3 * fg + 2], (c & 0xFF) >> 2);
        for (size_t j = 0; j < i; ++j) EXPECT_NE(fg, fit.attributes[j] & 0x0F) << "own entries";
    }
}

TEST(ColourFit, BeyondSixteenTheRareColoursTakeTheNearestKeptOne) {
    std::vector<uint32_t> colours;
    // 16 colours used twice each (as both halves of a cell), then two used once.
    for (uint32_t i = 0; i < 16; ++i)
        colours.push_back(i * 0x100000), colours.push_back(i * 0x100000);
    colours.push_back(0xF10000); // next to 0xF00000
    colours.push_back(0x000000);
    colours.push_back(0x0B0000); // nearer 0x100000 than 0x000000
    colours.push_back(0x000000);
    ColourFit fit;
    fit_colours(colours, fit);
    EXPECT_EQ(fit.distinct, 18u);
    EXPECT_FALSE(fit.exact);
    EXPECT_EQ(fit.attributes[16] & 0x0F, fit.attributes[15] & 0x0F);
    EXPECT_EQ(fit.attributes[17] & 0x0F, fit.attributes[1] & 0x0F);
}

} // namespace
