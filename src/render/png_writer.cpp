// The PNG writer: 4-bit palette images through libdeflate, which compresses a whole image at
// once faster and smaller than zlib's streaming; RGB images and 4-bit images too large to hold
// whole through libspng's streaming encoder. Images are encoded into memory, then written in one
// go.
#include "render/png_writer.h"

#include <libdeflate.h>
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

// A 4-bit image is compressed whole when its rows take at most this many bytes; a taller one
// streams, so that no image needs more memory than a few times this.
constexpr size_t kWholeImageBytes = size_t{32} << 20;

// The level of libdeflate's compression: about the smallest files that still encode in the time
// of zlib's fastest level (text pictures repeat whole scan lines and glyph slices, which the
// lazy matching of this level finds).
constexpr int kDeflateLevel = 6;

struct CompressorFree {
    void operator()(libdeflate_compressor* c) const { libdeflate_free_compressor(c); }
};

void put_u32(std::vector<uint8_t>& out, uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(v >> shift));
}

// A chunk is begun with its type and ended, once its data follow the type in out, with its
// length and CRC.
size_t begin_chunk(std::vector<uint8_t>& out, const char (&type)[5]) {
    put_u32(out, 0);
    const size_t type_at = out.size();
    out.insert(out.end(), type, type + 4);
    return type_at;
}

void end_chunk(std::vector<uint8_t>& out, size_t type_at) {
    const size_t length = out.size() - type_at - 4;
    for (int i = 0; i < 4; ++i)
        out[type_at - 4 + i] = static_cast<uint8_t>(static_cast<uint32_t>(length) >> (24 - 8 * i));
    put_u32(out, static_cast<uint32_t>(libdeflate_crc32(0, out.data() + type_at, length + 4)));
}

// The whole 4-bit image through libdeflate: unfiltered rows, one IDAT.
bool encode_nibbles_whole(int width, int height, const uint32_t (&palette)[16],
                          const std::function<const uint8_t*(int y)>& row,
                          std::vector<uint8_t>& png, std::string& error) {
    thread_local std::unique_ptr<libdeflate_compressor, CompressorFree> compressor(
        libdeflate_alloc_compressor(kDeflateLevel));
    if (!compressor) {
        error = "out of memory";
        return false;
    }
    const size_t stride = png_nibble_stride(width);
    thread_local std::vector<uint8_t> raw, packed;
    raw.resize((stride + 1) * static_cast<size_t>(height));
    uint8_t* at = raw.data();
    for (int y = 0; y < height; ++y, at += stride + 1) {
        at[0] = 0; // filter type None
        std::memcpy(at + 1, row(y), stride);
    }
    const size_t bound = libdeflate_zlib_compress_bound(compressor.get(), raw.size());
    if (packed.size() < bound) packed.resize(bound);
    const size_t size =
        libdeflate_zlib_compress(compressor.get(), raw.data(), raw.size(), packed.data(), bound);
    if (size == 0) {
        error = "the image did not compress";
        return false;
    }
    static constexpr uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    png.clear();
    png.reserve(8 + 25 + 60 + 12 + size + 12);
    png.insert(png.end(), kSignature, kSignature + 8);
    size_t chunk = begin_chunk(png, "IHDR");
    put_u32(png, static_cast<uint32_t>(width));
    put_u32(png, static_cast<uint32_t>(height));
    // Depth 4, indexed colour, deflate, the standard filters, no interlace.
    for (uint8_t b : {uint8_t{4}, uint8_t{3}, uint8_t{0}, uint8_t{0}, uint8_t{0}}) png.push_back(b);
    end_chunk(png, chunk);
    chunk = begin_chunk(png, "PLTE");
    for (uint32_t c : palette)
        for (int shift : {16, 8, 0}) png.push_back(static_cast<uint8_t>(c >> shift));
    end_chunk(png, chunk);
    chunk = begin_chunk(png, "IDAT");
    png.insert(png.end(), packed.data(), packed.data() + size);
    end_chunk(png, chunk);
    chunk = begin_chunk(png, "IEND");
    end_chunk(png, chunk);
    // A tall picture's buffers are not kept for the next one.
    if (raw.capacity() > kWholeImageBytes / 4) {
        std::vector<uint8_t>().swap(raw);
        std::vector<uint8_t>().swap(packed);
    }
    return true;
}

} // namespace

bool encode_png_nibbles(int width, int height, const uint32_t (&palette)[16],
                        const std::function<const uint8_t*(int y)>& row, std::vector<uint8_t>& png,
                        std::string& error) {
    if (empty_image("the image", width, height, error)) return false;
    if ((png_nibble_stride(width) + 1) * static_cast<size_t>(height) <= kWholeImageBytes)
        return encode_nibbles_whole(width, height, palette, row, png, error);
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
