// Reading a picture's SAUCE for its layout.
#include "program/viewer/picture_layout.h"

#include "program/records/program.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace {

constexpr uint32_t kRecordSize = 128;
constexpr std::size_t kDataTypeAt = 94, kFileTypeAt = 95, kTInfo1At = 96, kFlagsAt = 105;
constexpr std::size_t kTInfoSAt = 106, kTInfoSLength = 22;
constexpr uint8_t kCharacterData = 1;
constexpr uint8_t kAsciiFile = 0, kAnsiFile = 1, kAnsiMationFile = 2;

// The catalogue's font of that name; null for mode 3's own font and for a name the catalogue
// does not hold (the picture is then drawn in the VGA font).
const CatalogueFont* font_for_name(std::string_view name) {
    // Topaz 1, 1+ and 2+ are drawn in the Topaz face the catalogue holds.
    if (name.starts_with("Amiga Topaz") && !font_catalogue_has(name)) name = "Amiga Topaz 2";
    if (name.empty() || !font_catalogue_has(name)) return nullptr;
    const CatalogueFont& f = font_catalogue_find(name);
    return &f == &font_catalogue_vga() ? nullptr : &f;
}

int even_up(int32_t n) {
    return n + (n & 1);
}

} // namespace

void apply_sauce_look(const uint8_t* r, PictureLayout& l) {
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
    // Without a spacing of its own, an Amiga font gets the 8 dots it was drawn for.
    if (spacing == 0 && name.starts_with("Amiga") && l.font && l.font->width == 8)
        l.letter_spacing = 8;
}

namespace {

// The loaded picture's SAUCE record, where the profile reads SAUCE for the layout and the
// bytes end in one; else null.
const uint8_t* loaded_sauce(const Program& p) {
    const uint8_t* end = p.load_buffer + p.load_length;
    if (!p.profile.sauce_layout || p.load_length < kRecordSize ||
        std::memcmp(end - kRecordSize, "SAUCE", 5) != 0)
        return nullptr;
    return end - kRecordSize;
}

} // namespace

PictureLayout picture_layout(const Program& p) {
    PictureLayout l;
    l.columns = p.profile.columns;
    l.ice = p.profile.ice;
    l.font = p.profile.font;
    l.letter_spacing = p.profile.letter_spacing;
    if (const uint8_t* r = loaded_sauce(p)) {
        const uint8_t type = r[kFileTypeAt];
        const bool text = r[kDataTypeAt] == kCharacterData &&
                          (type == kAsciiFile || type == kAnsiFile || type == kAnsiMationFile);
        if (text) {
            // Width 0 leaves the screen's width; a width past the widest is held there.
            const int32_t width = r[kTInfo1At] | (r[kTInfo1At + 1] << 8);
            if (width > 0) l.columns = std::min(width, p.profile.widest_picture);
            apply_sauce_look(r, l);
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
