// A picture loaded from one of the drawing programs' formats: its cells, its size, and the
// palette, font and blink mode the file brings. Every loader fills one and names its bounds here.
#pragma once

#include "program/formats/sauce_record.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The widest and tallest picture a loader accepts, and the most cells of one picture. XBin can
// state 65535 columns; no drawing program made pictures wider than a few hundred, and these
// keep a lying header from asking for gigabytes (8 MiB of cells at most).
constexpr int kMaxPictureWidth = 4096;
constexpr int kMaxPictureHeight = 65535;
constexpr size_t kMaxPictureCells = size_t{1} << 22;

// A font's heights and sizes: 8 dots a line, one byte a line, 256 or 512 characters.
constexpr int kMaxFontHeight = 32;
constexpr int kFontChars = 256;
constexpr int kFontCharsWide = 512;

enum class PictureFormat { Bin, XBin, Adf, Idf, Tundra, PcBoard };

struct LoadedPicture {
    PictureFormat format = PictureFormat::Bin;
    int width = 0, height = 0;
    std::vector<uint8_t> cells; // width*height cells, row by row: character, then attribute

    // The file's 16 text colours as DAC values (red, green, blue, 6 bits each), when it has them.
    bool has_palette = false;
    std::array<uint8_t, 48> palette{};

    // The file's font, when it has one: font_chars characters of font_height lines, a byte a
    // line with the leftmost dot in bit 7. With 512 characters the attribute's intensity bit
    // chooses the second 256, as the VGA's character map select does.
    bool has_font = false;
    int font_height = 0;
    int font_chars = 0;
    std::vector<uint8_t> font;

    // Attribute bit 7 is a bright background (iCE colours) rather than blinking.
    bool non_blink = false;

    // A file of 24-bit colours (TundraDraw) with more than its palette's 16: every cell's
    // foreground and background as 0xRRGGBB, as the file names them, for an image that draws
    // them so (the attributes hold their fit into the palette); else empty.
    std::vector<uint32_t> cell_rgb;

    // A BIN's SAUCE record, whose flags and font name say how it is drawn as an ANSI picture's
    // do (the other formats' headers say that themselves).
    bool has_sauce = false;
    SauceRecord sauce;
};

// The dots of a letter where nothing else is asked for: the 8 that a file's own font was drawn
// in, and an XBin's always (the format knows no other), else the VGA's 9.
inline int loaded_letter_width(const LoadedPicture& p) {
    return p.has_font || p.format == PictureFormat::XBin ? 8 : 9;
}

// The name of a format as --info and messages give it ("XBin", "TundraDraw", ...).
const char* picture_format_name(PictureFormat f);
