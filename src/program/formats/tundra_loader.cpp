#include "program/formats/tundra_loader.h"

#include "program/formats/cell_grid.h"
#include "program/formats/picture_bytes.h"

#include <cstring>
#include <vector>

namespace {

constexpr size_t kHeaderSize = 9;
constexpr uint8_t kPosition = 1, kForeground = 2, kBackground = 4, kBoth = 6;
constexpr uint32_t kStartForeground = 0xAAAAAA, kStartBackground = 0x000000;

uint32_t be32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) << 24 | p[1] << 16 | p[2] << 8 | p[3];
}

} // namespace

bool load_tundra(const uint8_t* data, size_t size, const SauceRecord* sauce, LoadedPicture& out,
                 std::string& error, ColourFit* fit_out) {
    out = LoadedPicture{};
    out.format = PictureFormat::Tundra;
    if (size < kHeaderSize || data[0] != 24 || std::memcmp(data + 1, "TUNDRA24", 8) != 0) {
        error = "not a TundraDraw file (no \"TUNDRA24\" header)";
        return false;
    }
    // TundraDraw states a width other than 80 in its SAUCE record's TInfo1.
    const int width = sauce && sauce_tinfo1(*sauce) != 0 ? sauce_tinfo1(*sauce) : kStreamColumns;
    if (width > kMaxPictureWidth) {
        error = "the width " + std::to_string(width) + " is outside 1 to " +
                std::to_string(kMaxPictureWidth);
        return false;
    }
    const uint32_t columns = static_cast<uint32_t>(width);
    std::vector<uint32_t> colours; // foreground and background of each cell
    uint32_t fg = kStartForeground, bg = kStartBackground;
    uint32_t x = 0, y = 0;
    const uint8_t* p = data + kHeaderSize;
    const uint8_t* end = data + size;
    auto cut = [&](size_t need) {
        if (static_cast<size_t>(end - p) >= need) return false;
        error = "a command is cut short at the end of the file";
        return true;
    };
    while (p < end) {
        const uint8_t b = *p++;
        uint8_t ch = b;
        // Colours are 32-bit big-endian words whose low 24 bits are red, green and blue. The
        // cursor's word pair is the row and then the column: TundraDraw's own files place their
        // cells so, though the format's descriptions name them "x and y".
        if (b == kPosition) {
            if (cut(8)) return false;
            const uint32_t row = be32(p), col = be32(p + 4);
            p += 8;
            if (col >= columns || row >= static_cast<uint32_t>(kMaxPictureHeight)) {
                error = "the cursor is moved outside the picture (row " + std::to_string(row) +
                        ", column " + std::to_string(col) + ")";
                return false;
            }
            y = row, x = col;
            continue;
        }
        if (b == kForeground || b == kBackground) {
            if (cut(5)) return false;
            ch = p[0];
            (b == kForeground ? fg : bg) = be32(p + 1) & 0xFFFFFF;
            p += 5;
        } else if (b == kBoth) {
            if (cut(9)) return false;
            ch = p[0];
            fg = be32(p + 1) & 0xFFFFFF;
            bg = be32(p + 5) & 0xFFFFFF;
            p += 9;
        }
        if (!grow_to_row(out, static_cast<int>(y), error, width)) return false;
        for (size_t i = colours.size(); i < out.cells.size(); i += 2) {
            colours.push_back(kUnwrittenColour);
            colours.push_back(kUnwrittenColour);
        }
        const size_t at = static_cast<size_t>(y) * columns + x;
        out.cells[2 * at] = ch;
        colours[2 * at] = fg;
        colours[2 * at + 1] = bg;
        if (++x == columns) x = 0, ++y;
    }
    if (out.height == 0) {
        error = "the picture has no cells";
        return false;
    }
    ColourFit fit;
    fit_colours(colours, fit);
    for (size_t i = 0; i < fit.attributes.size(); ++i) out.cells[2 * i + 1] = fit.attributes[i];
    out.palette = fit.palette;
    out.has_palette = true;
    out.non_blink = true; // 16 backgrounds of its own
    if (!fit.exact) {
        // A cell nothing was written to is the blank cell: light grey on black.
        for (size_t i = 0; i < colours.size(); ++i)
            if (colours[i] == kUnwrittenColour)
                colours[i] = i % 2 ? kStartBackground : kStartForeground;
        out.cell_rgb = std::move(colours);
    }
    if (fit_out) *fit_out = std::move(fit);
    return true;
}
