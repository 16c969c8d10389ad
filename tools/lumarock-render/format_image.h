// Pictures in the drawing programs' formats (BIN, XBin, ADF, iCEDraw, TundraDraw, PCBoard) for
// --extended: read and loaded whole, drawn as a 4-bit PNG in the file's own font and palette,
// or described as a JSON line.
#pragma once

#include "host/render/vga_font.h"
#include "program/fonts/font_catalogue.h"
#include "program/formats/colour_fit.h"
#include "program/formats/loaded_picture.h"

#include <cstdint>
#include <string>
#include <vector>

// The largest file of these formats the tool reads: far beyond the widest XBin art, and a
// bound on what a mistaken argument makes it read.
constexpr size_t kLargestFormatFile = size_t{16} << 20;

// Whether an image of width × height pixels, drawn at `scale`, is within what the tool draws: at
// most 65535 pixels wide and 2^24 lines tall, and scaled to at most 2^30 pixels (32768 squared),
// past which one picture would take minutes and gigabytes; false with a message.
bool image_size_drawn(long width, long height, int scale, std::string& error);

// How a loaded picture is drawn, beyond what the file says.
struct FormatLook {
    int columns = 0;        // BIN: the width, overriding SAUCE and the default 160; 0 for none
    bool force_ice = false; // attribute bit 7 a bright background even where the file says blink
    int letter_width = 0;   // 8 or 9 dots; 0: 8 with the file's own font, 9 with the VGA's
    int scale = 1;          // each pixel drawn scale × scale
    // --font: the catalogue's font drawn in place of the default one (and of the SAUCE
    // record's); a font the file holds itself is kept. Null for none.
    const CatalogueFont* font = nullptr;
};

// Reads the file (a regular file of at most kLargestFormatFile bytes) and loads it in the format
// its extension names, the look's width override applied; false with a message. `read`, where
// given, gets the file's bytes.
bool load_format_file(const std::string& path, const FormatLook& look, LoadedPicture& pic,
                      ColourFit& fit, std::string& error, std::string* read = nullptr);
// Loads bytes already read (a member of an archive, at most kLargestFormatFile of them) in the
// format that the extension of `path` names, as load_format_file does.
bool load_format_bytes(const std::string& path, const std::string& bytes, const FormatLook& look,
                       LoadedPicture& pic, ColourFit& fit, std::string& error);

// The picture in the file's font (or the look's, or else the VGA's 9×16 one), with 8 or 9 dot
// letters (the ninth repeats the eighth for the line-drawing characters C0h-DFh), in the file's
// palette (or the default one), blinking cells in their visible phase, scaled. Colours the loader
// fitted from 24 bits (fit.distinct above 0) are drawn at their own 8 bits, not the DAC's 6.
bool format_png(const LoadedPicture& pic, const ColourFit& fit, const VgaFont& vga,
                const FormatLook& look, std::vector<uint8_t>& png, std::string& error);

// The catalogue font the picture is drawn in: the look's, else the one its SAUCE record names;
// null for a file with a font of its own, or for the VGA's. The record's letter spacing (8 or
// 9, 0 for none) into sauce_spacing when asked.
const CatalogueFont* format_named_font(const LoadedPicture& pic, const FormatLook& look,
                                       int* sauce_spacing = nullptr);
// The picture's 16 colours as 0xRRGGBB, as format_png draws them.
void format_palette(const LoadedPicture& pic, const ColourFit& fit, uint32_t (&palette)[16]);

// --info for such a picture, whose file has the bytes `bytes`: file, format, size, sauce (as for
// an ANSI picture), width, height, font, palette, non_blink, colours.
std::string format_info_json(const std::string& name, const std::string& bytes,
                             const LoadedPicture& pic, const ColourFit& fit);
