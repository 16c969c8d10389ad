#include "program/formats/idf_loader.h"

#include "program/formats/cell_grid.h"

#include <cstring>
#include <vector>

namespace {

constexpr size_t kHeaderSize = 12;
constexpr int kIdfFontHeight = 16;
constexpr size_t kIdfFontSize = kFontChars * kIdfFontHeight;
constexpr size_t kPaletteSize = 48;

uint16_t word_at(const uint8_t* p) {
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

} // namespace

bool load_idf(const uint8_t* data, size_t size, const SauceRecord*, LoadedPicture& out,
              std::string& error) {
    out = LoadedPicture{};
    out.format = PictureFormat::Idf;
    if (size < kHeaderSize || std::memcmp(data,
                                          "\x04"
                                          "1.4",
                                          4) != 0) {
        error = "not an iCEDraw file (no \\x04\"1.4\" header)";
        return false;
    }
    if (size < kHeaderSize + kIdfFontSize + kPaletteSize) {
        error = "the font and palette at the end are cut short";
        return false;
    }
    const int x1 = word_at(data + 4), x2 = word_at(data + 8);
    // The header's rows (y1, y2) are not needed: the cells say how many rows there are.
    if (x2 < x1) {
        error = "the header's right column " + std::to_string(x2) + " is left of its left " +
                std::to_string(x1);
        return false;
    }
    const int width = x2 - x1 + 1;
    if (width > kMaxPictureWidth) {
        error = "the width " + std::to_string(width) + " is beyond the bound";
        return false;
    }
    const uint8_t* p = data + kHeaderSize;
    const uint8_t* end = data + size - kIdfFontSize - kPaletteSize;
    // A cell 01h 00h starts a run: a 16-bit count, then the cell to repeat. The count is read
    // as the whole word (iCEDraw writes counts below 256, whose high byte is 0, so the two
    // readings agree on its files).
    std::vector<uint8_t> cells;
    while (end - p >= 2) {
        if (p[0] == 0x01 && p[1] == 0x00) {
            if (end - p < 6) {
                error = "a run goes past the end of the cells";
                return false;
            }
            const size_t n = word_at(p + 2);
            if (cells.size() / 2 + n > kMaxPictureCells) {
                error = "a run makes the picture larger than the bound";
                return false;
            }
            for (size_t i = 0; i < n; ++i) cells.push_back(p[4]), cells.push_back(p[5]);
            p += 6;
        } else {
            if (cells.size() / 2 >= kMaxPictureCells) {
                error = "the picture has more cells than the bound";
                return false;
            }
            cells.push_back(p[0]), cells.push_back(p[1]);
            p += 2;
        }
    }
    if (!size_rows(width, cells.size() / 2, out, error)) return false;
    std::memcpy(out.cells.data(), cells.data(), cells.size());

    const uint8_t* font = data + size - kIdfFontSize - kPaletteSize;
    out.font.assign(font, font + kIdfFontSize);
    out.has_font = true;
    out.font_height = kIdfFontHeight;
    out.font_chars = kFontChars;
    for (size_t i = 0; i < kPaletteSize; ++i) out.palette[i] = font[kIdfFontSize + i] & 0x3F;
    out.has_palette = true;
    // iCEDraw is named for its bright backgrounds: its pictures never blink.
    out.non_blink = true;
    return true;
}
