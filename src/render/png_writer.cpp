// The PNG writer, over libspng: images are encoded into memory, then written in one go.
#include "render/png_writer.h"

#include <spng.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

struct SpngFree {
    void operator()(spng_ctx* ctx) const { spng_ctx_free(ctx); }
};

// Encodes rows already in the PNG's own layout (SPNG_FMT_PNG), each asked of `row` in order,
// with the given IHDR and, for palette images, PLTE.
bool encode(const spng_ihdr& ihdr, const spng_plte* plte, size_t stride,
            const std::function<const uint8_t*(int y)>& row, bool fast, std::vector<uint8_t>& png,
            std::string& error) {
    std::unique_ptr<spng_ctx, SpngFree> ctx(spng_ctx_new(SPNG_CTX_ENCODER));
    if (!ctx) {
        error = "out of memory";
        return false;
    }
    spng_set_option(ctx.get(), SPNG_ENCODE_TO_BUFFER, 1);
    if (fast) {
        spng_set_option(ctx.get(), SPNG_FILTER_CHOICE, SPNG_DISABLE_FILTERING);
        spng_set_option(ctx.get(), SPNG_IMG_COMPRESSION_LEVEL, 1);
    }
    spng_ihdr header = ihdr;
    int ret = spng_set_ihdr(ctx.get(), &header);
    if (ret == 0 && plte) {
        spng_plte palette = *plte;
        ret = spng_set_plte(ctx.get(), &palette);
    }
    if (ret == 0)
        ret = spng_encode_image(ctx.get(), nullptr, 0, SPNG_FMT_PNG,
                                SPNG_ENCODE_PROGRESSIVE | SPNG_ENCODE_FINALIZE);
    for (int y = 0; ret == 0 && y < static_cast<int>(ihdr.height); ++y)
        ret = spng_encode_row(ctx.get(), row(y), stride);
    if (ret == SPNG_EOI) ret = 0; // the last row ends the image
    size_t length = 0;
    void* buffer = ret == 0 ? spng_get_png_buffer(ctx.get(), &length, &ret) : nullptr;
    if (!buffer) {
        error = spng_strerror(ret);
        return false;
    }
    const auto* bytes = static_cast<const uint8_t*>(buffer);
    png.assign(bytes, bytes + length);
    std::free(buffer);
    return true;
}

bool empty_image(const std::string& what, int width, int height, std::string& error) {
    if (width > 0 && height > 0) return false;
    error = "cannot write " + what + ": the image is empty";
    return true;
}

spng_ihdr header(int width, int height, uint8_t depth, uint8_t colour_type) {
    spng_ihdr h{};
    h.width = static_cast<uint32_t>(width);
    h.height = static_cast<uint32_t>(height);
    h.bit_depth = depth;
    h.color_type = colour_type;
    return h;
}

} // namespace

bool encode_png_nibbles(int width, int height, const uint32_t (&palette)[16],
                        const std::function<const uint8_t*(int y)>& row, std::vector<uint8_t>& png,
                        std::string& error) {
    if (empty_image("the image", width, height, error)) return false;
    spng_plte plte{};
    plte.n_entries = 16;
    for (int i = 0; i < 16; ++i) {
        plte.entries[i].red = static_cast<uint8_t>(palette[i] >> 16);
        plte.entries[i].green = static_cast<uint8_t>(palette[i] >> 8);
        plte.entries[i].blue = static_cast<uint8_t>(palette[i]);
    }
    return encode(header(width, height, 4, SPNG_COLOR_TYPE_INDEXED), &plte,
                  png_nibble_stride(width), row, true, png, error);
}

bool write_file(const std::string& path, const std::vector<uint8_t>& bytes, std::string& error) {
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) {
        error = "cannot write " + path + ": " + std::strerror(errno);
        return false;
    }
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    int saved = errno;
    if (std::fclose(file) != 0 && ok) {
        ok = false;
        saved = errno;
    }
    if (!ok) {
        std::remove(path.c_str());
        error = "cannot write " + path + ": " + std::strerror(saved);
    }
    return ok;
}

bool write_png(const std::string& path, const uint32_t* pixels, int width, int height,
               std::string& error) {
    if (empty_image(path, width, height, error)) return false;
    std::vector<uint8_t> rgb(static_cast<size_t>(width) * static_cast<size_t>(height) * 3);
    for (size_t i = 0; i < rgb.size() / 3; ++i) {
        rgb[i * 3 + 0] = static_cast<uint8_t>(pixels[i] >> 16);
        rgb[i * 3 + 1] = static_cast<uint8_t>(pixels[i] >> 8);
        rgb[i * 3 + 2] = static_cast<uint8_t>(pixels[i]);
    }
    std::vector<uint8_t> png;
    const size_t stride = static_cast<size_t>(width) * 3;
    auto row = [&](int y) { return rgb.data() + static_cast<size_t>(y) * stride; };
    if (!encode(header(width, height, 8, SPNG_COLOR_TYPE_TRUECOLOR), nullptr, stride, row, false,
                png, error)) {
        error = "cannot write " + path + ": " + error;
        return false;
    }
    return write_file(path, png, error);
}
