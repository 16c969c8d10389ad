// Sixel images: the exact bytes of small images (bands of six rows, a colour's run a character
// a column, runs of four or more counted, the unset pixels clear), and the sharp scaling into
// the fit with its clear margin.
#include "host/terminal/pixels/sixel_image.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(SixelImage, BandsRunsAndColoursAsTheTerminalReadsThem) {
    // 6 × 7: row 0 all colour 0; rows 1-6 colour 1 in the last column; pixel (0, 6) clear.
    SixelImage image;
    image.width = 6;
    image.height = 7;
    image.colours = {0xFF0000, 0x00AAAA};
    image.index.assign(42, 1);
    for (int x = 0; x < 6; ++x) image.index[x] = 0;
    for (int y = 1; y < 7; ++y)
        for (int x = 0; x < 5; ++x) image.index[y * 6 + x] = kSixelClear;
    std::string out;
    sixel_encode(image, out);
    EXPECT_EQ(out, "\x1bP0;1;0q\"1;1;6;7#0;2;100;0;0#1;2;0;67;67"
                   // band 1: colour 0 on row 0 of all six columns; colour 1 on rows 1-5 of the
                   // last (bits 1-5: 62, '~' less bit 0 is '}')
                   "#0!6@$#1!5?}-"
                   // band 2: row 6, colour 1 in the last column
                   "#1!5?@-\x1b\\");
}

TEST(SixelImage, ScaledSharpIntoTheFitWithAClearMargin) {
    // 2 × 2 source, scaled to 4 × 3 at (1, 1) in a 5 × 4 image.
    const uint32_t px[] = {0x111111, 0x222222, 0x333333, 0x444444};
    SixelImage image;
    sixel_scale(px, 2, 2, 1, 1, 4, 3, 5, 4, image);
    EXPECT_EQ(image.colours, (std::vector<uint32_t>{0x111111, 0x222222, 0x333333, 0x444444}));
    const uint8_t c = kSixelClear;
    EXPECT_EQ(image.index, (std::vector<uint8_t>{c, c, c, c, c, //
                                                 c, 0, 0, 1, 1, //
                                                 c, 0, 0, 1, 1, // source row 3/3 * 2 / 3 = 0
                                                 c, 2, 2, 3, 3}));
}

} // namespace
