// Finding the catalogue's fonts by SAUCE name, with the VGA font as the fallback.
#include "program/fonts/font_catalogue.h"

#include "pc/bios/rom_fonts.h"
#include "pc/runtime/cp437.h"
#include "program/fonts/font_catalogue_baked.h"

#include <cctype>

namespace {

// The VGA's font as the ROM holds it, should the bake have left out its name.
const CatalogueFont kRomVga = {
    "IBM VGA", 9, 16, kRomFont8x16, kCp437ToUnicode.data(), "the video BIOS ROM",
};

const CatalogueFont kPlainVga = {
    "IBM VGA", 8, 16, kRomFont8x16Plain, kCp437ToUnicode.data(), "fonts-pc: Px_IBM_VGA8.ttf",
};

// SAUCE pads names with NULs or blanks and writers differ in letter case.
bool same_name(std::string_view sauce, const char* name) {
    while (!sauce.empty() && (sauce.back() == ' ' || sauce.back() == '\0')) sauce.remove_suffix(1);
    size_t i = 0;
    for (; i < sauce.size() && name[i]; ++i)
        if (std::tolower(static_cast<unsigned char>(sauce[i])) !=
            std::tolower(static_cast<unsigned char>(name[i])))
            return false;
    return i == sauce.size() && !name[i];
}

const CatalogueFont* find(std::string_view name) {
    for (int i = 0; i < kBakedFontCount; ++i)
        if (kBakedFonts[i].name && same_name(name, kBakedFonts[i].name)) return &kBakedFonts[i];
    return nullptr;
}

} // namespace

bool font_catalogue_has(std::string_view sauce_name) {
    return find(sauce_name) != nullptr;
}

const CatalogueFont& font_catalogue_vga() {
    const CatalogueFont* f = find("IBM VGA");
    return f ? *f : kRomVga;
}

const CatalogueFont& font_catalogue_find(std::string_view sauce_name) {
    const CatalogueFont* f = find(sauce_name);
    return f ? *f : font_catalogue_vga();
}

const CatalogueFont& font_catalogue_rom(int height) {
    const CatalogueFont* f = find(height == 14 ? "IBM EGA" : height == 8 ? "IBM VGA50" : "IBM VGA");
    return f ? *f : font_catalogue_vga();
}

const CatalogueFont& font_catalogue_drawn_for(std::string_view sauce_name) {
    if (const CatalogueFont* f = find(sauce_name)) return *f;
    // Topaz 1, 1+ and 2+ are drawn in the Topaz face the catalogue holds.
    std::string_view start = sauce_name.substr(0, 11);
    if (same_name(start, "Amiga Topaz")) return font_catalogue_find("Amiga Topaz 2");
    return font_catalogue_vga();
}

const CatalogueFont& font_catalogue_vga_8_dots() {
    return kPlainVga;
}

const CatalogueFont* font_catalogue_at_width(const CatalogueFont* font, int dots) {
    const bool vga = !font || font == &kPlainVga || font->glyphs == kRomFont8x16;
    if (!vga) return font;
    return dots == 8 ? &kPlainVga : nullptr;
}

const CatalogueFont* font_catalogue_all(int& count) {
    count = kBakedFontCount;
    return kBakedFonts;
}
