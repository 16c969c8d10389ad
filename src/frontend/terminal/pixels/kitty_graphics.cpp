// Graphics commands: packing, compression, base64 and chunking.
#include "frontend/terminal/pixels/kitty_graphics.h"

#include <zlib.h>

#include <charconv>

namespace {

void append_number(std::string& out, long long v) {
    char buf[24];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    out.append(buf, r.ptr);
}

void append_key(std::string& out, char key, long long v) {
    if (out.back() != 'G') out += ',';
    out += key;
    out += '=';
    append_number(out, v);
}

constexpr char kBase64[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

void append_base64(std::string& out, const uint8_t* data, std::size_t n) {
    std::size_t i = 0;
    for (; i + 3 <= n; i += 3) {
        const uint32_t v = uint32_t(data[i]) << 16 | uint32_t(data[i + 1]) << 8 | data[i + 2];
        out += kBase64[v >> 18];
        out += kBase64[v >> 12 & 63];
        out += kBase64[v >> 6 & 63];
        out += kBase64[v & 63];
    }
    if (i < n) {
        uint32_t v = uint32_t(data[i]) << 16;
        if (i + 1 < n) v |= uint32_t(data[i + 1]) << 8;
        out += kBase64[v >> 18];
        out += kBase64[v >> 12 & 63];
        out += i + 1 < n ? kBase64[v >> 6 & 63] : '=';
        out += '=';
    }
}

} // namespace

void kitty_transmit(std::string& out, uint32_t image, const uint32_t* xrgb, int width, int height,
                    bool alpha, KittyScratch& scratch) {
    const std::size_t pixels = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    const std::size_t depth = alpha ? 4 : 3;
    scratch.rgb.resize(pixels * depth);
    uint8_t* d = scratch.rgb.data();
    for (std::size_t i = 0; i < pixels; ++i, d += depth) {
        d[0] = static_cast<uint8_t>(xrgb[i] >> 16);
        d[1] = static_cast<uint8_t>(xrgb[i] >> 8);
        d[2] = static_cast<uint8_t>(xrgb[i]);
        if (alpha) d[3] = static_cast<uint8_t>(xrgb[i] >> 24);
    }
    uLongf packed = compressBound(static_cast<uLong>(scratch.rgb.size()));
    scratch.packed.resize(packed);
    if (compress2(scratch.packed.data(), &packed, scratch.rgb.data(),
                  static_cast<uLong>(scratch.rgb.size()), 6) != Z_OK)
        packed = 0;

    // Chunks of whole base64 quanta: 3072 bytes make 4096 characters.
    constexpr std::size_t kRaw = kKittyChunk / 4 * 3;
    std::size_t at = 0;
    bool first = true;
    do {
        const std::size_t n = std::min<std::size_t>(kRaw, packed - at);
        const bool more = at + n < packed;
        out += "\x1b_G";
        if (first) {
            out += "a=t";
            append_key(out, 'i', image);
            append_key(out, 'f', alpha ? 32 : 24);
            append_key(out, 's', width);
            append_key(out, 'v', height);
            out += ",o=z";
            append_key(out, 'q', 2);
        }
        if (more || !first) append_key(out, 'm', more ? 1 : 0);
        out += ';';
        append_base64(out, scratch.packed.data() + at, n);
        out += "\x1b\\";
        at += n;
        first = false;
    } while (at < packed);
}

void kitty_place(std::string& out, const KittyPlacement& p) {
    out += "\x1b[";
    append_number(out, p.row + 1);
    out += ';';
    append_number(out, p.col + 1);
    out += "H\x1b_Ga=p";
    append_key(out, 'i', p.image);
    append_key(out, 'p', p.placement);
    if (p.src_x) append_key(out, 'x', p.src_x);
    append_key(out, 'y', p.src_y);
    append_key(out, 'w', p.src_w);
    append_key(out, 'h', p.src_h);
    if (p.offset_x) append_key(out, 'X', p.offset_x);
    if (p.offset_y) append_key(out, 'Y', p.offset_y);
    append_key(out, 'c', p.cols);
    append_key(out, 'r', p.rows);
    if (p.z) append_key(out, 'z', p.z);
    append_key(out, 'C', 1);
    append_key(out, 'q', 2);
    out += "\x1b\\";
}

void kitty_delete_placement(std::string& out, uint32_t image, uint32_t placement) {
    out += "\x1b_Ga=d,d=i";
    append_key(out, 'i', image);
    append_key(out, 'p', placement);
    append_key(out, 'q', 2);
    out += "\x1b\\";
}

void kitty_delete_image(std::string& out, uint32_t image) {
    out += "\x1b_Ga=d,d=I";
    append_key(out, 'i', image);
    append_key(out, 'q', 2);
    out += "\x1b\\";
}
