// The window's whole-factor 4:3 fit and the spreading of scan lines over rows.
#include "frontend/window/window_scale.h"

#include "render/rgb_renderer.h"

#include <algorithm>
#include <cstring>

WindowFit window_fit(int width, int height) {
    WindowFit f;
    f.factor = std::max(1, std::min(width / kScreenWidth, height / kAspectHeight));
    f.width = kScreenWidth * f.factor;
    f.height = kAspectHeight * f.factor;
    f.x = (width - f.width) / 2;
    f.y = (height - f.height) / 2;
    return f;
}

void window_stretch_rows(const uint32_t* frame, int factor, uint32_t* out, int pitch_pixels) {
    const int rows = kAspectHeight * factor;
    for (int y = 0; y < rows; ++y)
        std::memcpy(out + static_cast<size_t>(y) * static_cast<size_t>(pitch_pixels),
                    frame + static_cast<size_t>(window_source_line(y, factor)) * kScreenWidth,
                    kScreenWidth * sizeof(uint32_t));
}
