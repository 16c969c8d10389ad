// The screen at the fit's size: nearest to the whole factor, bilinear below it.
#include "host/render/screen_scale.h"

#include "host/render/rgb_renderer.h"

#include <algorithm>

namespace {

// One axis of the reduction: for each output pixel the two pixels of the sharp image it lies
// between (as indices into the frame, through `source`) and the weight of the second, of 256.
struct Tap {
    int a, b;
    uint32_t weight;
};

template <typename Source> std::vector<Tap> taps(int sharp, int out, Source source) {
    std::vector<Tap> t(static_cast<size_t>(out));
    for (int o = 0; o < out; ++o) {
        // The centre of output pixel o in the sharp image's pixels, less half a pixel.
        const int64_t pos256 = ((2 * static_cast<int64_t>(o) + 1) * sharp * 256) / (2 * out) - 128;
        const int64_t clamped = std::clamp<int64_t>(pos256, 0, (sharp - 1) * 256);
        const int first = static_cast<int>(clamped >> 8);
        const int second = std::min(first + 1, sharp - 1);
        t[o] = {source(first), source(second), static_cast<uint32_t>(clamped & 0xFF)};
    }
    return t;
}

uint32_t mix(uint32_t p, uint32_t q, uint32_t w) {
    const uint32_t rb = ((p & 0xFF00FF) * (256 - w) + (q & 0xFF00FF) * w) >> 8 & 0xFF00FF;
    const uint32_t g = ((p & 0x00FF00) * (256 - w) + (q & 0x00FF00) * w) >> 8 & 0x00FF00;
    return rb | g;
}

} // namespace

void scale_screen(const uint32_t* frame, int frame_width, const ScreenFit& fit,
                  std::vector<uint32_t>& out) {
    const int k = std::max(1, fit.factor);
    const int sharp_w = kScreenWidth * k, sharp_h = kAspectHeight * k;
    const int w = std::max(1, fit.width), h = std::max(1, fit.height);
    out.resize(static_cast<size_t>(w) * static_cast<size_t>(h));
    const std::vector<Tap> across = taps(sharp_w, w, [&](int x) {
        return static_cast<int>(static_cast<int64_t>(x) * frame_width / sharp_w);
    });
    const std::vector<Tap> down = taps(sharp_h, h, [&](int y) {
        return static_cast<int>(static_cast<int64_t>(y) * kScreenHeight / sharp_h);
    });
    for (int y = 0; y < h; ++y) {
        const uint32_t* upper = frame + static_cast<size_t>(down[y].a) * frame_width;
        const uint32_t* lower = frame + static_cast<size_t>(down[y].b) * frame_width;
        uint32_t* row = out.data() + static_cast<size_t>(y) * w;
        for (int x = 0; x < w; ++x) {
            const Tap& t = across[x];
            row[x] = mix(mix(upper[t.a], upper[t.b], t.weight),
                         mix(lower[t.a], lower[t.b], t.weight), down[y].weight);
        }
    }
}
