// A PNG file's pixels as XRGB, decoded with libspng, for comparing images pixel for pixel.
#pragma once

#include <spng.h>

#include <cstdint>
#include <string>
#include <vector>

inline bool decode_png(const std::string& file, std::vector<uint32_t>& px, int& w, int& h) {
    spng_ctx* ctx = spng_ctx_new(0);
    if (!ctx) return false;
    spng_ihdr ihdr{};
    size_t size = 0;
    std::vector<uint8_t> rgb;
    bool ok = spng_set_png_buffer(ctx, file.data(), file.size()) == 0 &&
              spng_get_ihdr(ctx, &ihdr) == 0 &&
              spng_decoded_image_size(ctx, SPNG_FMT_RGB8, &size) == 0;
    if (ok) {
        rgb.resize(size);
        ok = spng_decode_image(ctx, rgb.data(), size, SPNG_FMT_RGB8, 0) == 0;
    }
    spng_ctx_free(ctx);
    if (!ok) return false;
    w = static_cast<int>(ihdr.width);
    h = static_cast<int>(ihdr.height);
    px.resize(size / 3);
    for (size_t i = 0; i < px.size(); ++i)
        px[i] = uint32_t(rgb[i * 3]) << 16 | uint32_t(rgb[i * 3 + 1]) << 8 | rgb[i * 3 + 2];
    return true;
}
