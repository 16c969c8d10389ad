// The window's pixels expected for a frame, for the window tests: the renderer's frame spread
// down to 4:3 and across by the whole factor, centred on black, as the window frontend draws it.
#pragma once

#include "frontend/window/window_scale.h"
#include "platform/frame.h"
#include "render/rgb_renderer.h"
#include "render/vga_font.h"

#include <cstdint>
#include <vector>

inline std::vector<uint32_t> expected_window(const Frame& f, const VgaFont& font, int w, int h) {
    std::vector<uint32_t> frame(kScreenWidth * kScreenHeight);
    render_frame(f, font, frame.data());
    const WindowFit fit = window_fit(w, h);
    std::vector<uint32_t> rows(static_cast<size_t>(kScreenWidth) * fit.height);
    window_stretch_rows(frame.data(), fit.factor, rows.data(), kScreenWidth);
    std::vector<uint32_t> out(static_cast<size_t>(w) * h, 0);
    for (int y = 0; y < fit.height; ++y)
        for (int x = 0; x < fit.width; ++x)
            out[(fit.y + y) * w + fit.x + x] = rows[y * kScreenWidth + x / fit.factor];
    return out;
}
