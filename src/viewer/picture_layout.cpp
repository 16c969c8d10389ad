// Reading a picture's SAUCE for its layout.
#include "viewer/picture_layout.h"

#include "program/program.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace {

constexpr uint32_t kRecordSize = 128;
constexpr std::size_t kDataTypeAt = 94, kFileTypeAt = 95, kTInfo1At = 96, kFlagsAt = 105;
constexpr std::size_t kTInfoSAt = 106, kTInfoSLength = 22;
constexpr uint8_t kCharacterData = 1;
constexpr uint8_t kAsciiFile = 0, kAnsiFile = 1, kAnsiMationFile = 2;

// The names that the catalogue of the platform's character generator fonts holds.
constexpr std::array<std::string_view, 16> kCatalogueNames = {
    "IBM VGA 437",    "IBM VGA 850",      "IBM VGA 852",       "IBM VGA 855",
    "IBM VGA 857",    "IBM VGA 860",      "IBM VGA 863",       "IBM VGA 865",
    "IBM VGA 866",    "Amiga Topaz 1",    "Amiga Topaz 1+",    "Amiga Topaz 2",
    "Amiga Topaz 2+", "Amiga P0T-NOoDLE", "Amiga MicroKnight", "Amiga mOsOul",
};

int even_up(int32_t n) {
    return n + (n & 1);
}

} // namespace

uint8_t font_for_name(std::string_view name) {
    if (name == "IBM VGA" || name == "IBM VGA 437") return picture_font::kVga8x16;
    if (name == "IBM VGA50" || name == "IBM VGA50 437") return picture_font::kVga8x8;
    if (name == "IBM EGA" || name == "IBM EGA 437") return picture_font::kEga8x14;
    if (name == "IBM EGA43" || name == "IBM EGA43 437") return picture_font::kEga8x8;
    if (name == "Amiga mO'sOul") return picture_font::kCatalogue;
    for (std::string_view known : kCatalogueNames)
        if (name == known) return picture_font::kCatalogue;
    return picture_font::kVga8x16;
}

PictureLayout picture_layout(const Program& p) {
    PictureLayout l;
    l.columns = p.profile.columns;
    l.ice = p.profile.ice;
    l.font = p.profile.font;
    l.letter_spacing = p.profile.letter_spacing;
    const uint8_t* end = p.load_buffer + p.load_length;
    if (p.profile.sauce_layout && p.load_length >= kRecordSize &&
        std::memcmp(end - kRecordSize, "SAUCE", 5) == 0) {
        const uint8_t* r = end - kRecordSize;
        const uint8_t type = r[kFileTypeAt];
        const bool text = r[kDataTypeAt] == kCharacterData &&
                          (type == kAsciiFile || type == kAnsiFile || type == kAnsiMationFile);
        if (text) {
            // Width 0 leaves the screen's width; a width past the widest is held there.
            const int32_t width = r[kTInfo1At] | (r[kTInfo1At + 1] << 8);
            if (width > 0) l.columns = std::min(width, p.profile.widest_picture);
            const uint8_t flags = r[kFlagsAt];
            l.ice = l.ice || (flags & 0x01);
            const uint8_t spacing = (flags >> 1) & 0x03;
            if (spacing == 1) l.letter_spacing = 8;
            if (spacing == 2) l.letter_spacing = 9;
            l.aspect = (flags >> 3) & 0x03;
            std::size_t n = 0;
            while (n < kTInfoSLength && r[kTInfoSAt + n] != 0) ++n;
            while (n > 0 && r[kTInfoSAt + n - 1] == ' ') --n;
            const std::string_view name(reinterpret_cast<const char*>(r + kTInfoSAt), n);
            l.font = font_for_name(name);
            if (l.font == picture_font::kCatalogue) std::memcpy(l.font_name, name.data(), n);
        }
    }
    l.line_cells = std::max(p.profile.columns, even_up(l.columns));
    return l;
}

void apply_picture_layout(Program& p, const PictureLayout& layout) {
    p.layout = layout;
    p.interp.max_x = p.interp.min_x + layout.columns - 1;
    p.interp.wrap = true;
}
