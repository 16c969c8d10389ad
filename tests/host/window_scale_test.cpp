// The window's fit: the largest 4:3 picture that the output holds, centred; a whole factor where
// one gives that size (or nearly), else the next whole factor up reduced to it; and the scan
// lines spread evenly over the rows.
#include "host/window/window_scale.h"

#include <gtest/gtest.h>

TEST(WindowScale, TheLargestPictureThatFitsWholeFactorsWhereTheyGiveIt) {
    struct Case {
        int w, h;   // the output
        int factor; // drawn at
        int x, y, width, height;
        bool reduced;
    } cases[] = {
        // Whole factors that fill one side.
        {720, 540, 1, 0, 0, 720, 540, false},
        {1440, 1080, 2, 0, 0, 1440, 1080, false},
        {1920, 1080, 2, 240, 0, 1440, 1080, false},
        {3840, 2160, 4, 480, 0, 2880, 2160, false},
        {2160, 1700, 3, 0, 40, 2160, 1620, false},
        // Within 3% of a whole factor: that factor, with a thin border.
        {1460, 1100, 2, 10, 10, 1440, 1080, false},
        // No whole factor gives the size: the next one up, reduced.
        {1280, 1024, 2, 0, 32, 1280, 960, true},
        {1024, 768, 2, 0, 0, 1024, 768, true},
        {1366, 768, 2, 171, 0, 1024, 768, true},
        {1440, 1079, 2, 1, 0, 1438, 1079, true},
        {1600, 1200, 3, 0, 0, 1600, 1200, true},
        {2560, 1440, 3, 320, 0, 1920, 1440, true},
        // Smaller than 720 × 540: the picture at 1, reduced to fit.
        {640, 480, 1, 0, 0, 640, 480, true},
        {600, 400, 1, 33, 0, 533, 400, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h);
        WindowFit f = window_fit(c.w, c.h);
        EXPECT_EQ(f.factor, c.factor);
        EXPECT_EQ(f.x, c.x);
        EXPECT_EQ(f.y, c.y);
        EXPECT_EQ(f.width, c.width);
        EXPECT_EQ(f.height, c.height);
        EXPECT_EQ(f.reduced(), c.reduced);
        // Centred, inside the output, 4:3 to within a pixel, and never enlarged past its factor.
        EXPECT_GE(f.x, 0);
        EXPECT_GE(f.y, 0);
        EXPECT_LE(f.x + f.width, c.w);
        EXPECT_LE(f.y + f.height, c.h);
        EXPECT_LE(std::abs(f.width * 3 - f.height * 4), 4);
        EXPECT_LE(f.width, 720 * f.factor);
        EXPECT_GT(f.width, 720 * (f.factor - 1));
    }
}

TEST(WindowScale, TheFirstWindowTakesTheLargestWholeFactor) {
    EXPECT_EQ(window_whole_factor(1280, 1024 - 32), 1);
    EXPECT_EQ(window_whole_factor(1600, 1200 - 32), 2);
    EXPECT_EQ(window_whole_factor(3840, 2160 - 32), 3);
    EXPECT_EQ(window_whole_factor(640, 480), 1);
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
