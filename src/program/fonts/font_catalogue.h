// The fonts a picture can name in its SAUCE record ("IBM VGA", "IBM VGA50", "IBM EGA",
// "IBM VGA 850", "Amiga Topaz 2", ...), baked from the bitmap fonts of Debian packages
// (fonts-pc, console-data, fonts-amiga) by the step tools/bake-fonts and checked in (baked/);
// the names of the VGA's own fonts use the video BIOS ROM's tables.
//
// Loading a font by name, as a program does it, through the video BIOS:
//     const CatalogueFont& f = font_catalogue_find(name); // unknown names: the VGA's 8×16 font
//     Regs r; r.ax = 0x1110; r.bx = f.height << 8;      // BL = map 0, BH = bytes a character
//     r.cx = 256; r.dx = 0; r.es_bp = f.glyphs;          // all 256 characters from the table
//     r.font_characters = f.unicode;                     // what each byte shows, for terminals
//     m.intr(0x10, r);                                   // load; rows = 400 / height
// then 8 or 9 dots through the sequencer's clocking mode register (3C4h index 01h, bit 0).
#pragma once

#include <cstdint>
#include <string_view>

struct CatalogueFont {
    const char* name;        // the SAUCE font name
    int width;               // the dots its characters are drawn for: 8, or 9 (VGA text)
    int height;              // scan lines a character (8, 14 or 16)
    const uint8_t* glyphs;   // 256 × height bytes, a scan line a byte, the leftmost dot in bit 7
    const char32_t* unicode; // the Unicode character of each of its 256 bytes
    const char* source;      // the Debian package and font file it was baked from
};

// The font of that SAUCE name (letter case and trailing blanks aside), or the VGA's 8×16 font
// when the name is unknown or its package was not installed when the project was built.
const CatalogueFont& font_catalogue_find(std::string_view sauce_name);
// Whether the catalogue holds the name itself (no fallback).
bool font_catalogue_has(std::string_view sauce_name);
// The VGA's own fonts, as its ROM holds them: 8×16, 8×14 and 8×8.
const CatalogueFont& font_catalogue_vga();
const CatalogueFont& font_catalogue_rom(int height);
// The font drawn for a picture that names this SAUCE font: the font itself where the catalogue
// holds it; for a name it does not hold, the one drawn in its place (the Topaz face the
// catalogue holds for another "Amiga Topaz", else the VGA's 8×16 font).
const CatalogueFont& font_catalogue_drawn_for(std::string_view sauce_name);
// The VGA's 8×16 font as 8-dot letters show it: mode 3's font holds the ROM's alternates of
// some characters (m, w, M, W, T, 0, ...) for 9-dot letters; this one the plain shapes.
const CatalogueFont& font_catalogue_vga_8_dots();
// The font drawn for `font` (null: mode 3's) at letters of `dots` dots: the VGA's 8×16 font
// (mode 3's or named "IBM VGA") at 8 dots is the plain one, which at 9 dots is mode 3's again
// (null); any other font is itself.
const CatalogueFont* font_catalogue_at_width(const CatalogueFont* font, int dots);
// Every font baked, and how many.
const CatalogueFont* font_catalogue_all(int& count);
