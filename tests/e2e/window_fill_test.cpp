// The window filling a screen where no whole factor fits: Alt+Enter on an X server without a
// window manager takes the window over the whole screen with the 4:3 picture as large as fits,
// centred, sharp (the whole factor up, reduced smoothly); Alt+Enter again gives back the window
// as it was, pixel for pixel; a window resized by hand is filled the same way.
#include "e2e/window_expected.h"
#include "e2e/window_machine.h"

#include "host/render/rgb_renderer.h"
#include "host/window/window_frontend.h"
#include "host/window/window_scale.h"
#include "pc/frame.h"
#include "pc/machine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>

// (Leak detection is off for this test binary: see window_frontend_test.cpp.)

namespace {

class WindowFill : public WindowMachineTest<testing::TestWithParam<std::pair<int, int>>> {
  protected:
    WindowFill() : WindowMachineTest(GetParam().first, GetParam().second) {}

    // Screenshots until the window has the size asked for and shows a stable picture.
    bool shot_of_size(const std::string& id, int w, int h, std::vector<uint32_t>& shot) {
        std::vector<uint32_t> previous;
        for (int attempt = 0; attempt < 40; ++attempt) {
            run_for(100);
            int sw = 0, sh = 0;
            if (!x_.screenshot(id, shot, sw, sh) || sw != w || sh != h) continue;
            if (shot == previous) return true;
            previous = shot;
        }
        return false;
    }
    // The screenshot of a window of w × h against the fit: black outside it, and inside the
    // smooth reduction of the sharp picture.
    void expect_filled(const std::vector<uint32_t>& shot, int w, int h) {
        const WindowFit fit = window_fit(w, h);
        ASSERT_TRUE(fit.reduced()) << "a whole factor fits " << w << "x" << h;
        size_t outside = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const bool in =
                    x >= fit.x && x < fit.x + fit.width && y >= fit.y && y < fit.y + fit.height;
                if (!in && shot[static_cast<size_t>(y) * w + x] != 0) ++outside;
            }
        EXPECT_EQ(outside, 0u) << "pixels lit outside the picture";
        const std::vector<uint32_t> want = reduced_window_picture(m_->frame, font_, fit);
        double total = 0;
        size_t far = 0;
        for (int y = 0; y < fit.height; ++y)
            for (int x = 0; x < fit.width; ++x) {
                const uint32_t a = shot[static_cast<size_t>(fit.y + y) * w + fit.x + x];
                const uint32_t b = want[static_cast<size_t>(y) * fit.width + x];
                int worst = 0;
                for (int shift : {16, 8, 0}) {
                    const int d = std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF));
                    total += d;
                    worst = std::max(worst, d);
                }
                far += worst > 16;
            }
        const double pixels = double(fit.width) * fit.height;
        // Rounding apart, the same: a picture scaled from 720 × 540, or with nearest pixels
        // only, is several units off on average and far off along every glyph's edges.
        EXPECT_LT(total / (pixels * 3), 1.0) << "mean difference per channel";
        EXPECT_LT(far / pixels, 0.001) << "share of pixels far from the reference";
        // Filled to the edges of the fit: the picture's first and last rows and columns hold
        // something other than black.
        auto lit_row = [&](int y) {
            for (int x = 0; x < fit.width; ++x)
                if (shot[static_cast<size_t>(fit.y + y) * w + fit.x + x]) return true;
            return false;
        };
        auto lit_column = [&](int x) {
            for (int y = 0; y < fit.height; ++y)
                if (shot[static_cast<size_t>(fit.y + y) * w + fit.x + x]) return true;
            return false;
        };
        EXPECT_TRUE(lit_row(0) && lit_row(fit.height - 1));
        EXPECT_TRUE(lit_column(0) && lit_column(fit.width - 1));
    }
};

TEST_P(WindowFill, FullScreenWithoutAWindowManagerFillsTheScreenCentredAndComesBack) {
    const auto [sw, sh] = GetParam();
    const std::string id = wait_for_window();
    ASSERT_FALSE(id.empty());
    std::vector<uint32_t> shot;
    ASSERT_TRUE(shot_of_size(id, 720, 540, shot)) << "the window at its first size";
    EXPECT_TRUE(shot == expected_window(m_->frame, font_, 720, 540));

    x_.xdotool("windowfocus --sync " + id);
    x_.xdotool("key --window " + id + " alt+Return");
    ASSERT_TRUE(shot_of_size(id, sw, sh, shot)) << "the window over the whole screen";
    expect_filled(shot, sw, sh);

    x_.xdotool("key --window " + id + " alt+Return");
    ASSERT_TRUE(shot_of_size(id, 720, 540, shot)) << "the window back at its size";
    EXPECT_TRUE(shot == expected_window(m_->frame, font_, 720, 540));
}

TEST_P(WindowFill, AWindowResizedByHandIsFilled) {
    const std::string id = wait_for_window();
    ASSERT_FALSE(id.empty());
    const int w = GetParam().first - 100, h = GetParam().second - 50;
    x_.xdotool("windowmove " + id + " 0 0"); // all of it on the screen, for the screenshot
    x_.xdotool("windowsize " + id + " " + std::to_string(w) + " " + std::to_string(h));
    std::vector<uint32_t> shot;
    ASSERT_TRUE(shot_of_size(id, w, h, shot));
    expect_filled(shot, w, h);
}

INSTANTIATE_TEST_SUITE_P(NoWholeFactorFits, WindowFill,
                         testing::Values(std::pair{1280, 1024}, std::pair{1024, 768}),
                         [](const auto& info) {
                             return std::to_string(info.param.first) + "x" +
                                    std::to_string(info.param.second);
                         });

} // namespace
