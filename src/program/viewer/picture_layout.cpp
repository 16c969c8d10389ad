// Reading a picture's SAUCE for its layout.
#include "program/viewer/picture_layout.h"

#include "program/ansi/utf8_art.h"
#include "program/fonts/font_catalogue.h"
#include "program/formats/picture_bytes.h"
#include "program/records/program.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace {

constexpr uint32_t kRecordSize = 128;
constexpr std::size_t kDataTypeAt = 94, kFileTypeAt = 95, kTInfo1At = 96, kFlagsAt = 105;
constexpr std::size_t kTInfoSAt = 106, kTInfoSLength = 22;
constexpr std::size_t kFileSizeAt = 90;
constexpr uint8_t kEndOfFile = 0x1A;
constexpr uint8_t kCharacterData = 1;
constexpr uint8_t kAsciiFile = 0, kAnsiFile = 1, kAnsiMationFile = 2;

// The catalogue's font drawn for that name; null for mode 3's own font, which also stands in for
// a name the catalogue does not hold.
const CatalogueFont* font_for_name(std::string_view name) {
    if (name.empty()) return nullptr;
    const CatalogueFont& f = font_catalogue_drawn_for(name);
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

// Where the art ends: before the SAUCE record (found by its id, whatever byte precedes it) with
// its comment block and end-of-file character; at the record's FileSize where that says less
// (a FileSize past that point, or 0, leaves the record's own place).
uint32_t art_bytes(const Program& p) {
    bool found = false;
    const uint32_t content =
        static_cast<uint32_t>(picture_content_size(p.load_buffer, p.load_length, nullptr, &found));
    if (!found) return p.load_length;
    const uint8_t* r = p.load_buffer + p.load_length - kRecordSize;
    uint32_t size = 0;
    for (int i = 3; i >= 0; --i) size = size << 8 | r[kFileSizeAt + i];
    return size > 0 && size < content ? size : content;
}

// Whether the art up to its end (or its first end-of-file character) is UTF-8.
bool utf8_art(const Program& p, uint32_t art) {
    const uint8_t* end = std::find(p.load_buffer, p.load_buffer + art, kEndOfFile);
    return art_is_utf8(p.load_buffer, static_cast<std::size_t>(end - p.load_buffer));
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
    // Letters of 8 dots in the VGA's font are its plain 8×16 ones.
    l.font = font_catalogue_at_width(l.font, l.letter_spacing);
    if (p.profile.sauce_layout) l.art_bytes = art_bytes(p);
    l.text_lines = p.profile.text_files && p.text_picture;
    if (p.profile.utf8_art) l.utf8 = utf8_art(p, std::min(l.art_bytes, p.load_length));
    return l;
}

void apply_picture_layout(Program& p, const PictureLayout& layout) {
    p.layout = layout;
    p.interp.max_x = p.interp.min_x + layout.columns - 1;
    p.interp.wrap = true;
}
