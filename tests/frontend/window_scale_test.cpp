// The window's fit: the largest whole factor with the 4:3 image, centred, and the scan lines
// spread evenly over the rows.
#include "frontend/window/window_scale.h"

#include <gtest/gtest.h>

TEST(WindowScale, LargestWholeFactorThatFits) {
    struct Case {
        int w, h, factor, x, y;
    } cases[] = {
        {720, 540, 1, 0, 0},     {1024, 768, 1, 152, 114}, {1440, 1079, 1, 360, 269},
        {1440, 1080, 2, 0, 0},   {1920, 1080, 2, 240, 0},  {3840, 2160, 4, 480, 0},
        {600, 400, 1, -60, -70}, // smaller than the image: factor 1, cut at the edges
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h);
        WindowFit f = window_fit(c.w, c.h);
        EXPECT_EQ(f.factor, c.factor);
        EXPECT_EQ(f.width, 720 * c.factor);
        EXPECT_EQ(f.height, 540 * c.factor);
        EXPECT_EQ(f.x, c.x);
        EXPECT_EQ(f.y, c.y);
    }
}

TEST(WindowScale, EveryScanLineGetsItsShareOfRows) {
    for (int factor : {1, 2, 3}) {
        std::vector<int> rows(400, 0);
        int previous = 0;
        for (int y = 0; y < 540 * factor; ++y) {
            int line = window_source_line(y, factor);
            ASSERT_GE(line, previous);
            ASSERT_LT(line, 400);
            previous = line;
            ++rows[line];
        }
        // 1.35 rows per scan line at factor 1: one or two, never more apart than one row.
        for (int line = 0; line < 400; ++line) {
            EXPECT_GE(rows[line], 135 * factor / 100) << factor << " " << line;
            EXPECT_LE(rows[line], 135 * factor / 100 + 1) << factor << " " << line;
        }
    }
}
