// The PNG writer: 4-bit palette images of text through the scan-line deflater, a band of rows
// at a time (libdeflate for the chunks' CRC); RGB images through libspng. Images are encoded
// into memory, then written in one go.
#include "host/render/png_writer.h"

#include "host/render/scan_line_deflate.h"

#include <libdeflate.h>
#include <spng.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <memory>
#include <numeric>

namespace {

struct SpngFree {
    void operator()(spng_ctx* ctx) const { spng_ctx_free(ctx); }
};

// Encodes rows already in the PNG's own layout (SPNG_FMT_PNG), each asked of `row` in order,
// with the given IHDR.
bool encode(const spng_ihdr& ihdr, size_t stride, const std::function<const uint8_t*(int y)>& row,
            std::vector<uint8_t>& png, std::string& error) {
    std::unique_ptr<spng_ctx, SpngFree> ctx(spng_ctx_new(SPNG_CTX_ENCODER));
    if (!ctx) {
        error = "out of memory";
        return false;
    }
    spng_set_option(ctx.get(), SPNG_ENCODE_TO_BUFFER, 1);
    spng_ihdr header = ihdr;
    int ret = spng_set_ihdr(ctx.get(), &header);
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

// The bytes after which a run of identical cells of this many pixels repeats at 4 bits a pixel:
// two 9-dot cells are 9 bytes, an 8-dot cell is 4.
size_t nibble_period(int cell_width) {
    if (cell_width <= 0) return 0;
    const size_t bits = static_cast<size_t>(cell_width) * 4;
    return bits * 8 / std::gcd(bits, size_t{8}) / 8;
}

// The signature and IHDR of an image of that depth and colour type (deflate, the standard
// filters, no interlace).
void begin_image(std::vector<uint8_t>& png, int width, int height, uint8_t depth,
                 uint8_t colour_type) {
    static constexpr uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    png.assign(std::begin(kSignature), std::end(kSignature));
    const size_t chunk = begin_chunk(png, "IHDR");
    put_u32(png, static_cast<uint32_t>(width));
    put_u32(png, static_cast<uint32_t>(height));
    for (uint8_t b : {depth, colour_type, uint8_t{0}, uint8_t{0}, uint8_t{0}}) png.push_back(b);
    end_chunk(png, chunk);
}

// The signature, the header of a 4-bit palette image and its palette of count colours (with
// alpha, their alpha in a tRNS chunk); between the header and the palette an APNG's acTL (frames
// and plays) when given.
void begin_nibble_image(std::vector<uint8_t>& png, int width, int height, const uint32_t* palette,
                        int count, bool alpha, const uint32_t* actl) {
    static constexpr uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    png.assign(std::begin(kSignature), std::end(kSignature));
    size_t chunk = begin_chunk(png, "IHDR");
    put_u32(png, static_cast<uint32_t>(width));
    put_u32(png, static_cast<uint32_t>(height));
    // Depth 4, indexed colour, deflate, the standard filters, no interlace.
    for (uint8_t b : {uint8_t{4}, uint8_t{3}, uint8_t{0}, uint8_t{0}, uint8_t{0}}) png.push_back(b);
    end_chunk(png, chunk);
    if (actl) {
        chunk = begin_chunk(png, "acTL");
        put_u32(png, actl[0]);
        put_u32(png, actl[1]);
        end_chunk(png, chunk);
    }
    chunk = begin_chunk(png, "PLTE");
    for (int i = 0; i < count; ++i)
        for (int shift : {16, 8, 0}) png.push_back(static_cast<uint8_t>(palette[i] >> shift));
    end_chunk(png, chunk);
    if (alpha) {
        chunk = begin_chunk(png, "tRNS");
        for (int i = 0; i < count; ++i) png.push_back(static_cast<uint8_t>(palette[i] >> 24));
        end_chunk(png, chunk);
    }
}

} // namespace

bool PngNibbleWriter::begin(int width, int height, const uint32_t* palette, int count, bool alpha,
                            std::vector<uint8_t>& png, std::string& error, int cell_width) {
    if (empty_image("the image", width, height, error)) return false;
    if (count < 1 || count > 16) {
        error = "cannot write the image: a 4-bit palette holds 1 to 16 colours";
        return false;
    }
    begin_nibble_image(png, width, height, palette, count, alpha, nullptr);
    png_ = &png;
    idat_ = begin_chunk(png, "IDAT");
    deflater_.begin(png_nibble_stride(width), nibble_period(cell_width), png);
    return true;
}

void PngNibbleWriter::add(const uint8_t* row) {
    deflater_.add(row);
}

void PngNibbleWriter::finish() {
    deflater_.finish();
    end_chunk(*png_, idat_);
    end_chunk(*png_, begin_chunk(*png_, "IEND"));
    png_ = nullptr;
}

bool encode_png_nibbles(int width, int height, const uint32_t (&palette)[16],
                        const std::function<const uint8_t*(int y)>& row, std::vector<uint8_t>& png,
                        std::string& error, int cell_width) {
    // The deflater's buffers stay with the thread from image to image, never its state.
    thread_local PngNibbleWriter writer;
    if (!writer.begin(width, height, palette, 16, false, png, error, cell_width)) return false;
    for (int y = 0; y < height; ++y) writer.add(row(y));
    writer.finish();
    return true;
}

bool encode_png_rgb_rows(int width, int height, const std::function<const uint8_t*(int y)>& row,
                         std::vector<uint8_t>& png, std::string& error, int cell_width) {
    if (empty_image("the image", width, height, error)) return false;
    begin_image(png, width, height, 8, 2); // truecolour
    // A cell of RGB pixels is three bytes a dot: a run of equal cells repeats after that.
    size_t chunk = begin_chunk(png, "IDAT");
    zlib_scan_lines(static_cast<size_t>(width) * 3, height, static_cast<size_t>(cell_width) * 3,
                    row, png);
    end_chunk(png, chunk);
    chunk = begin_chunk(png, "IEND");
    end_chunk(png, chunk);
    return true;
}

ApngNibbles::ApngNibbles(int width, int height, const uint32_t (&palette)[16], int cell_width)
    : width_(width), height_(height), cell_width_(cell_width) {
    std::copy(std::begin(palette), std::end(palette), palette_);
}

void ApngNibbles::add_frame(int x, int y, int w, int h, uint32_t delay_ms,
                            const std::function<const uint8_t*(int y)>& row) {
    Frame f{x, y, w, h, delay_ms, {}};
    zlib_scan_lines(png_nibble_stride(w), h, nibble_period(cell_width_), row, f.zlib);
    size_ += f.zlib.size() + 64;
    frames_.push_back(std::move(f));
}

size_t ApngNibbles::size() const {
    return size_;
}

bool ApngNibbles::finish(uint32_t plays, std::vector<uint8_t>& png, std::string& error) {
    if (frames_.empty() || empty_image("the animation", width_, height_, error)) {
        if (error.empty()) error = "the animation has no frame";
        return false;
    }
    png.reserve(size_ + 256);
    const uint32_t actl[2] = {static_cast<uint32_t>(frames_.size()), plays};
    begin_nibble_image(png, width_, height_, palette_, 16, false, actl);
    size_t chunk = 0;
    uint32_t sequence = 0;
    for (size_t i = 0; i < frames_.size(); ++i) {
        const Frame& f = frames_[i];
        chunk = begin_chunk(png, "fcTL");
        put_u32(png, sequence++);
        for (int v : {f.w, f.h, f.x, f.y}) put_u32(png, static_cast<uint32_t>(v));
        // The delay as a fraction of a second: milliseconds where they fit 16 bits, else
        // hundredths.
        const bool ms = f.delay_ms <= 65535;
        const uint32_t num = ms ? f.delay_ms : std::min<uint32_t>(65535, (f.delay_ms + 5) / 10);
        for (uint32_t v : {num, ms ? 1000u : 100u}) {
            png.push_back(static_cast<uint8_t>(v >> 8));
            png.push_back(static_cast<uint8_t>(v));
        }
        png.push_back(0); // APNG_DISPOSE_OP_NONE
        png.push_back(0); // APNG_BLEND_OP_SOURCE
        end_chunk(png, chunk);
        chunk = begin_chunk(png, i == 0 ? "IDAT" : "fdAT");
        if (i > 0) put_u32(png, sequence++);
        png.insert(png.end(), f.zlib.begin(), f.zlib.end());
        end_chunk(png, chunk);
    }
    chunk = begin_chunk(png, "IEND");
    end_chunk(png, chunk);
    return true;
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

bool encode_png_rgb(const uint32_t* pixels, int width, int height, std::vector<uint8_t>& png,
                    std::string& error) {
    if (empty_image("the image", width, height, error)) return false;
    const size_t stride = static_cast<size_t>(width) * 3;
    std::vector<uint8_t> line(stride);
    auto row = [&](int y) {
        const uint32_t* p = pixels + static_cast<size_t>(y) * static_cast<size_t>(width);
        for (int x = 0; x < width; ++x) {
            line[static_cast<size_t>(x) * 3 + 0] = static_cast<uint8_t>(p[x] >> 16);
            line[static_cast<size_t>(x) * 3 + 1] = static_cast<uint8_t>(p[x] >> 8);
            line[static_cast<size_t>(x) * 3 + 2] = static_cast<uint8_t>(p[x]);
        }
        return static_cast<const uint8_t*>(line.data());
    };
    return encode(header(width, height, 8, SPNG_COLOR_TYPE_TRUECOLOR), stride, row, png, error);
}

bool write_png(const std::string& path, const uint32_t* pixels, int width, int height,
               std::string& error) {
    if (empty_image(path, width, height, error)) return false;
    std::vector<uint8_t> png;
    if (!encode_png_rgb(pixels, width, height, png, error)) {
        error = "cannot write " + path + ": " + error;
        return false;
    }
    return write_file(path, png, error);
}

bool decode_png_xrgb(const std::vector<uint8_t>& png, std::vector<uint32_t>& pixels, int& width,
                     int& height, std::string& error) {
    std::unique_ptr<spng_ctx, SpngFree> ctx(spng_ctx_new(0));
    spng_ihdr ihdr{};
    size_t size = 0;
    int ret = ctx ? spng_set_png_buffer(ctx.get(), png.data(), png.size()) : SPNG_EMEM;
    if (ret == 0) ret = spng_get_ihdr(ctx.get(), &ihdr);
    if (ret == 0) ret = spng_decoded_image_size(ctx.get(), SPNG_FMT_RGB8, &size);
    std::vector<uint8_t> rgb;
    if (ret == 0) {
        rgb.resize(size);
        ret = spng_decode_image(ctx.get(), rgb.data(), size, SPNG_FMT_RGB8, 0);
    }
    if (ret != 0) {
        error = spng_strerror(ret);
        return false;
    }
    width = static_cast<int>(ihdr.width);
    height = static_cast<int>(ihdr.height);
    pixels.resize(size / 3);
    for (size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = uint32_t{rgb[3 * i]} << 16 | uint32_t{rgb[3 * i + 1]} << 8 | rgb[3 * i + 2];
    return true;
}
