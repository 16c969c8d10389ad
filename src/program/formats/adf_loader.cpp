#include "program/formats/adf_loader.h"

#include "program/formats/cell_grid.h"
#include "program/formats/picture_bytes.h"

#include <array>
#include <cstring>

namespace {

constexpr size_t kVersionSize = 1;
constexpr size_t kEgaPaletteSize = 64 * 3;
constexpr int kAdfFontHeight = 16;
constexpr size_t kAdfFontSize = kFontChars * kAdfFontHeight;

// The EGA colours the 16 text colours stand on, as the EGA's own palette registers place them
// (brown is entry 20, the bright colours 56 to 63).
constexpr std::array<uint8_t, 16> kTextColourEntries = {0,  1,  2,  3,  4,  5,  20, 7,
                                                        56, 57, 58, 59, 60, 61, 62, 63};

} // namespace

bool load_adf(const uint8_t* data, size_t size, const SauceRecord* sauce, LoadedPicture& out,
              std::string& error) {
    out = LoadedPicture{};
    out.format = PictureFormat::Adf;
    // The version byte is not checked: Artworx writes 1 and reads any.
    if (size < kVersionSize + kEgaPaletteSize) {
        error = "the palette is cut short";
        return false;
    }
    if (size < kVersionSize + kEgaPaletteSize + kAdfFontSize) {
        error = "the font is cut short";
        return false;
    }
    const uint8_t* pal = data + kVersionSize;
    for (int i = 0; i < 16; ++i)
        for (int c = 0; c < 3; ++c)
            out.palette[3 * i + c] = pal[3 * kTextColourEntries[i] + c] & 0x3F;
    out.has_palette = true;
    const uint8_t* font = pal + kEgaPaletteSize;
    out.font.assign(font, font + kAdfFontSize);
    out.has_font = true;
    out.font_height = kAdfFontHeight;
    out.font_chars = kFontChars;
    const uint8_t* cells = font + kAdfFontSize;
    const size_t count = (data + size - cells) / 2;
    if (!size_rows(kStreamColumns, count, out, error)) return false;
    std::memcpy(out.cells.data(), cells, count * 2);
    // Artworx draws with bright backgrounds; a SAUCE record cannot turn that off.
    out.non_blink = true;
    (void)sauce;
    return true;
}
