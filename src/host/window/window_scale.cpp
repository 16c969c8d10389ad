// The window's 4:3 fit: the largest picture, a whole factor where one gives it, and the spreading
// of scan lines over rows.
#include "host/window/window_scale.h"

#include "host/render/rgb_renderer.h"

#include <algorithm>
#include <cstring>

int window_whole_factor(int width, int height) {
    return std::max(1, std::min(width / kScreenWidth, height / kAspectHeight));
}

void window_stretch_rows(const uint32_t* pixels, int factor, uint32_t* out, int pitch_pixels,
                         int width) {
    const int rows = kAspectHeight * factor;
    for (int y = 0; y < rows; ++y)
        std::memcpy(out + static_cast<size_t>(y) * static_cast<size_t>(pitch_pixels),
                    pixels + static_cast<size_t>(window_source_line(y, factor)) * width,
                    static_cast<size_t>(width) * sizeof(uint32_t));
}
