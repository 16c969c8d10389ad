// The window's pixels expected for a frame, for the window tests: the renderer's frame spread
// down to 4:3 and across by the whole factor, centred on black, as the window frontend draws it;
// and where the fit is a reduction, the picture at its whole factor reduced bilinearly.
#pragma once

#include "host/render/rgb_renderer.h"
#include "host/render/vga_font.h"
#include "host/window/window_scale.h"
#include "pc/frame.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

// The window of w × h where its fit is a whole factor (fit.reduced() false): exact.
inline std::vector<uint32_t> expected_window(const Frame& f, const VgaFont& font, int w, int h) {
    std::vector<uint32_t> frame(kScreenWidth * kScreenHeight);
    render_frame(f, font, frame.data());
    const WindowFit fit = window_fit(w, h);
    if (fit.reduced()) return std::vector<uint32_t>(static_cast<size_t>(w) * h, 0);
    std::vector<uint32_t> rows(static_cast<size_t>(kScreenWidth) * fit.height);
    window_stretch_rows(frame.data(), fit.factor, rows.data(), kScreenWidth);
    std::vector<uint32_t> out(static_cast<size_t>(w) * h, 0);
    for (int y = 0; y < fit.height; ++y)
        for (int x = 0; x < fit.width; ++x)
            out[(fit.y + y) * w + fit.x + x] = rows[y * kScreenWidth + x / fit.factor];
    return out;
}

// The picture of a reduced fit (fit.width × fit.height): the picture at the fit's whole factor,
// reduced bilinearly with pixel centres aligned; what a smooth reduction gives, up to rounding.
inline std::vector<uint32_t> reduced_window_picture(const Frame& f, const VgaFont& font,
                                                    const WindowFit& fit) {
    const int sw = 720 * fit.factor, sh = kAspectHeight * fit.factor;
    const std::vector<uint32_t> big = expected_window(f, font, sw, sh);
    std::vector<uint32_t> out(static_cast<size_t>(fit.width) * fit.height);
    for (int y = 0; y < fit.height; ++y) {
        const double fy = std::clamp((y + 0.5) * sh / fit.height - 0.5, 0.0, sh - 1.0);
        const int y0 = static_cast<int>(fy), y1 = std::min(y0 + 1, sh - 1);
        for (int x = 0; x < fit.width; ++x) {
            const double fx = std::clamp((x + 0.5) * sw / fit.width - 0.5, 0.0, sw - 1.0);
            const int x0 = static_cast<int>(fx), x1 = std::min(x0 + 1, sw - 1);
            uint32_t px = 0;
            for (int shift : {16, 8, 0}) {
                auto c = [&](int xx, int yy) {
                    return double((big[yy * sw + xx] >> shift) & 0xFF);
                };
                const double top = c(x0, y0) + (c(x1, y0) - c(x0, y0)) * (fx - x0);
                const double bottom = c(x0, y1) + (c(x1, y1) - c(x0, y1)) * (fx - x0);
                px |= static_cast<uint32_t>(std::lround(top + (bottom - top) * (fy - y0))) << shift;
            }
            out[static_cast<size_t>(y) * fit.width + x] = px;
        }
    }
    return out;
}
