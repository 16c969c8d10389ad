#include "program/formats/xbin_loader.h"

#include "program/formats/cell_grid.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr size_t kHeaderSize = 11;
constexpr size_t kPaletteSize = 48;

// A run's first byte: the kind in bits 7-6, the count less one in bits 5-0.
enum RunKind : uint8_t { kRaw = 0, kSameChar = 1, kSameAttr = 2, kSameBoth = 3 };

// Decodes runs until `count` cells are out. The cells form one stream across rows: a run that
// goes on past a row's end continues on the next row (the definition compresses row by row, but
// a decoder that lets runs cross rows reads those files the same). A run longer than the cells
// still wanted is cut at the picture's end; one that needs bytes past the file's end fails.
bool decode_runs(const uint8_t* p, const uint8_t* end, size_t count, uint8_t* cells,
                 std::string& error) {
    size_t at = 0;
    while (at < count) {
        if (p >= end) {
            error = "the compressed cells end after " + std::to_string(at) + " of " +
                    std::to_string(count) + " cells";
            return false;
        }
        const uint8_t kind = *p >> 6;
        const size_t n = (*p & 0x3F) + 1u;
        ++p;
        const size_t need = kind == kRaw ? 2 * n : kind == kSameBoth ? 2 : 1 + n;
        if (static_cast<size_t>(end - p) < need) {
            error = "a compressed run goes past the end of the file";
            return false;
        }
        const size_t take = std::min(n, count - at);
        uint8_t* c = cells + 2 * at;
        switch (kind) {
            case kRaw: std::memcpy(c, p, 2 * take); break;
            case kSameChar:
                for (size_t i = 0; i < take; ++i) c[2 * i] = p[0], c[2 * i + 1] = p[1 + i];
                break;
            case kSameAttr:
                for (size_t i = 0; i < take; ++i) c[2 * i] = p[1 + i], c[2 * i + 1] = p[0];
                break;
            default:
                for (size_t i = 0; i < take; ++i) c[2 * i] = p[0], c[2 * i + 1] = p[1];
                break;
        }
        p += need;
        at += take;
    }
    return true;
}

} // namespace

bool load_xbin(const uint8_t* data, size_t size, const SauceRecord*, LoadedPicture& out,
               std::string& error) {
    out = LoadedPicture{};
    out.format = PictureFormat::XBin;
    if (size < kHeaderSize || std::memcmp(data, "XBIN\x1A", 5) != 0) {
        error = "not an XBin file (no \"XBIN\" header)";
        return false;
    }
    const int width = data[5] | (data[6] << 8);
    const int height = data[7] | (data[8] << 8);
    const int font_height = data[9];
    const uint8_t flags = data[10];
    if (height == 0) {
        error = "the picture has no rows (height 0)";
        return false;
    }
    if (height > kMaxPictureHeight) {
        error = "the height " + std::to_string(height) + " is beyond the bound";
        return false;
    }
    const size_t count = static_cast<size_t>(width) * height;
    if (!size_rows(width, count, out, error)) return false;
    out.non_blink = flags & kXbinNonBlink;

    const uint8_t* p = data + kHeaderSize;
    const uint8_t* end = data + size;
    if (flags & kXbinPalette) {
        if (static_cast<size_t>(end - p) < kPaletteSize) {
            error = "the palette is cut short";
            return false;
        }
        // DAC values are 6 bits; higher bits, which a VGA would drop, are dropped.
        for (size_t i = 0; i < kPaletteSize; ++i) out.palette[i] = p[i] & 0x3F;
        out.has_palette = true;
        p += kPaletteSize;
    }
    if (flags & kXbinFont) {
        if (font_height < 1 || font_height > kMaxFontHeight) {
            error = "the font height " + std::to_string(font_height) + " is outside 1 to " +
                    std::to_string(kMaxFontHeight);
            return false;
        }
        const int chars = (flags & kXbin512Chars) ? kFontCharsWide : kFontChars;
        const size_t bytes = static_cast<size_t>(chars) * font_height;
        if (static_cast<size_t>(end - p) < bytes) {
            error = "the font is cut short";
            return false;
        }
        out.font.assign(p, p + bytes);
        out.has_font = true;
        out.font_height = font_height;
        out.font_chars = chars;
        p += bytes;
    }
    if (flags & kXbinCompress) return decode_runs(p, end, count, out.cells.data(), error);
    if (static_cast<size_t>(end - p) < 2 * count) {
        error = "the cells are cut short: " + std::to_string((end - p) / 2) + " of " +
                std::to_string(count);
        return false;
    }
    std::memcpy(out.cells.data(), p, 2 * count);
    return true;
}
