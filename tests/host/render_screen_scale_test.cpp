// The screen at the size a fit shows it: at a whole factor each scan line spread as the window
// spreads it and each pixel repeated; below one, reduced smoothly, so that no column or scan
// line of the sharp picture drops out (a single line of pixels leaves its trace wherever it is).
#include "host/render/rgb_renderer.h"
#include "host/render/screen_scale.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(ScreenScale, WholeFactorsAreSharpAndReductionsDropNoLine) {
    std::vector<uint32_t> frame(kScreenWidth * kScreenHeight), out;
    // At a whole factor: nearest, every output pixel one of the frame's, in its place.
    for (std::size_t i = 0; i < frame.size(); ++i)
        frame[i] = static_cast<uint32_t>(i * 2654435761u) & 0xFFFFFF;
    const ScreenFit two = screen_fit(1440, 1080);
    ASSERT_FALSE(two.reduced());
    scale_screen(frame.data(), kScreenWidth, two, out);
    ASSERT_EQ(out.size(), 1440u * 1080u);
    for (int y : {0, 1, 2, 539, 1079})
        for (int x : {0, 1, 2, 719, 1439})
            EXPECT_EQ(out[y * 1440 + x], frame[(y * 400 / 1080) * kScreenWidth + x / 2])
                << x << "," << y;

    // Reduced (589 × 442 of factor 1, 601 × 451, 1000 × 750 of factor 2): a white column or scan
    // line of one pixel on black shows in the output wherever it lies.
    for (const ScreenFit fit :
         {screen_fit(720, 442), screen_fit(601, 451), screen_fit(1000, 750)}) {
        ASSERT_TRUE(fit.reduced());
        // Columns (and scan lines) nine apart in one frame, nine frames for all of them.
        for (int first = 0; first < 9; ++first) {
            std::fill(frame.begin(), frame.end(), 0);
            for (int y = 0; y < kScreenHeight; ++y)
                for (int x = first; x < kScreenWidth; x += 9)
                    frame[y * kScreenWidth + x] = 0xFFFFFF;
            scale_screen(frame.data(), kScreenWidth, fit, out);
            for (int column = first; column < kScreenWidth; column += 9) {
                const int at = (column * 2 + 1) * fit.width / (2 * kScreenWidth);
                uint32_t brightest = 0;
                for (int x = std::max(0, at - 1); x <= std::min(fit.width - 1, at + 1); ++x)
                    brightest = std::max(brightest, out[fit.height / 2 * fit.width + x] & 0xFF);
                ASSERT_GE(brightest, 0x40u) << "column " << column << " of " << fit.width;
            }
            std::fill(frame.begin(), frame.end(), 0);
            for (int line = first; line < kScreenHeight; line += 9)
                std::fill_n(frame.begin() + line * kScreenWidth, kScreenWidth, 0xFFFFFF);
            scale_screen(frame.data(), kScreenWidth, fit, out);
            for (int line = first; line < kScreenHeight; line += 9) {
                // The rows that show the scan line at the sharp factor, and one on each side.
                const int k = fit.factor,
                          from = (line * kAspectHeight * k + kScreenHeight - 1) / kScreenHeight;
                const int at = (2 * from + 1) * fit.height / (2 * kAspectHeight * k);
                uint32_t brightest = 0;
                for (int y = std::max(0, at - 1); y <= std::min(fit.height - 1, at + 1); ++y)
                    brightest = std::max(brightest, out[y * fit.width + fit.width / 2] & 0xFF);
                ASSERT_GE(brightest, 0x40u) << "scan line " << line << " of " << fit.height;
            }
        }
    }
}

} // namespace
