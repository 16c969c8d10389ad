// 4-bit PNGs of rows made from the input (its own bytes, and rows copied from above with a few
// changed, as pictures of text repeat): each image inflates back to exactly its rows behind
// filter bytes of 0, its chunks' CRCs hold, and it comes out byte for byte the same when encoded
// again after another image.
#include "host/render/png_writer.h"

#include <zlib.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

uint32_t be32(const uint8_t* p) {
    return uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | p[3];
}

// The image's data, inflated, after every chunk's CRC is checked.
std::vector<uint8_t> inflated(const std::vector<uint8_t>& png, size_t expected) {
    std::vector<uint8_t> idat;
    for (size_t at = 8; at + 12 <= png.size();) {
        const uint32_t n = be32(&png[at]);
        if (at + 12 + n > png.size()) std::abort();
        const uint32_t crc = static_cast<uint32_t>(crc32(0, &png[at + 4], n + 4));
        if (crc != be32(&png[at + 8 + n])) std::abort();
        if (std::memcmp(&png[at + 4], "IDAT", 4) == 0)
            idat.insert(idat.end(), png.begin() + at + 8, png.begin() + at + 8 + n);
        at += 12 + n;
    }
    std::vector<uint8_t> raw(expected + 1);
    uLongf length = raw.size();
    if (uncompress(raw.data(), &length, idat.data(), idat.size()) != Z_OK) std::abort();
    raw.resize(length);
    return raw;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 5) return 0;
    const int width = 1 + (data[0] | data[1] << 8) % 1500;
    const int cell_width = data[2] % 12;
    const int colours = 1 + data[3] % 16;
    const bool alpha = data[3] & 0x80;
    const bool copies = data[4] & 1;
    data += 5;
    size -= 5;
    const size_t stride = png_nibble_stride(width);
    // A row a byte of the input: with `copies`, a byte of 80h or more copies a row above (up to
    // 64 back) and changes one byte of it; otherwise the row is the input from there on, again
    // and again.
    const int height = static_cast<int>(std::min<size_t>(size ? size : 1, 3000));
    std::vector<uint8_t> rows(stride * static_cast<size_t>(height));
    for (int y = 0; y < height; ++y) {
        uint8_t* row = rows.data() + static_cast<size_t>(y) * stride;
        const uint8_t op = size ? data[y % size] : 0;
        if (copies && op >= 0x80 && y > 0) {
            const int from = std::max(0, y - 1 - (op & 0x3F));
            std::memcpy(row, rows.data() + static_cast<size_t>(from) * stride, stride);
            row[(op * 7u + static_cast<unsigned>(y)) % stride] ^= op;
        } else {
            for (size_t x = 0; x < stride; ++x) row[x] = size ? data[(y + x) % size] : 0;
        }
    }
    uint32_t palette[16];
    for (int i = 0; i < 16; ++i) palette[i] = 0x11223344u * static_cast<uint32_t>(i + 1);

    static PngNibbleWriter writer;
    auto encode = [&](const std::vector<uint8_t>& r, std::vector<uint8_t>& png) {
        std::string error;
        if (!writer.begin(width, height, palette, colours, alpha, png, error, cell_width))
            std::abort();
        for (int y = 0; y < height; ++y) writer.add(r.data() + static_cast<size_t>(y) * stride);
        writer.finish();
    };
    std::vector<uint8_t> png, other, again;
    encode(rows, png);
    const std::vector<uint8_t> raw = inflated(png, (stride + 1) * static_cast<size_t>(height));
    if (raw.size() != (stride + 1) * static_cast<size_t>(height)) std::abort();
    for (int y = 0; y < height; ++y) {
        const uint8_t* line = raw.data() + static_cast<size_t>(y) * (stride + 1);
        if (line[0] != 0 || std::memcmp(line + 1, rows.data() + y * stride, stride) != 0)
            std::abort();
    }
    std::vector<uint8_t> reversed(rows.rbegin(), rows.rend());
    encode(reversed, other);
    encode(rows, again);
    if (again != png) std::abort();
    return 0;
}
