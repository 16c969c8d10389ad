// The window's 4:3 fit: the largest picture, a whole factor where one gives it, and the spreading
// of scan lines over rows.
#include "frontend/window/window_scale.h"

#include "render/rgb_renderer.h"

#include <algorithm>
#include <cstring>

int window_whole_factor(int width, int height) {
    return std::max(1, std::min(width / kScreenWidth, height / kAspectHeight));
}

WindowFit window_fit(int width, int height) {
    WindowFit f;
    if (width <= 0 || height <= 0) return f;
    // The largest 4:3 picture: as wide as the output, or as high.
    int w = width, h = width * 3 / 4;
    if (h > height) {
        h = height;
        w = std::min(width, height * 4 / 3);
    }
    const int whole = std::min(width / kScreenWidth, height / kAspectHeight);
    if (whole >= 1 && (w - kScreenWidth * whole) * 1000 <= w * kWholeSlack) {
        f.factor = whole;
        w = kScreenWidth * whole;
        h = kAspectHeight * whole;
    } else {
        f.factor = (w + kScreenWidth - 1) / kScreenWidth; // the next whole factor up
    }
    f.width = w;
    f.height = h;
    f.x = (width - w) / 2;
    f.y = (height - h) / 2;
    return f;
}

void window_stretch_rows(const uint32_t* frame, int factor, uint32_t* out, int pitch_pixels,
                         int width) {
    const int rows = kAspectHeight * factor;
    for (int y = 0; y < rows; ++y)
        std::memcpy(out + static_cast<size_t>(y) * static_cast<size_t>(pitch_pixels),
                    frame + static_cast<size_t>(window_source_line(y, factor)) * width,
                    static_cast<size_t>(width) * sizeof(uint32_t));
}
