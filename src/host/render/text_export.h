// A picture's cells written out as text: UTF-8 with colour sequences for a terminal as wide as
// the picture, plain UTF-8, or one self-contained HTML page. Used by the render tool and by the
// viewer's copy.
#pragma once

#include "pc/devices/clipboard_cells.h"

#include <cstddef>
#include <cstdint>
#include <string>

// Cells as the VGA shows them: rows of `width` cells (character, attribute) `stride` bytes apart,
// the 16 text colours as 0xRRGGBB, attribute bit 7 a bright background (ice) or blink.
struct TextPicture {
    const uint8_t* cells = nullptr;
    int width = 80;
    int height = 0;
    std::size_t stride = 160;
    uint32_t palette[16] = {};
    bool ice = false;
    // 512 characters: attribute bit 3 chooses the second set, so the foreground has 8 colours.
    bool wide_font = false;
    // The Unicode character of each byte in the picture's font; null for code page 437.
    const char32_t* unicode = nullptr;
};

// The cells a program put on the clipboard, as a picture of text.
TextPicture clipboard_text_picture(const ClipboardCells& c);

// Appends the SGR parameters of a colour (no CSI, no final), foreground or background. Null
// stands for 24-bit colour ("38;2;R;G;B").
using SgrColour = void (*)(std::string& out, bool foreground, uint32_t rgb);

// Every row as its glyphs with the colour sequences that change (foreground, background, blink)
// and a reset and line feed at its end, so that a terminal of the picture's width never wraps
// and no colour runs into the next line.
std::string picture_ansi_text(const TextPicture& pic, SgrColour colour = nullptr);
// Every row as its glyphs, blanks at its end left out, then a line feed.
std::string picture_plain_text(const TextPicture& pic);
// One page, no script, nothing fetched: a <pre> of the rows in the picture's colours in the VGA
// font where the reader has it (else a monospace one), 9×16 pixels a cell; blink as CSS (still
// where the reader asks for reduced motion). `title` is UTF-8.
std::string picture_html(const TextPicture& pic, const std::string& title);

// The glyph of a character in UTF-8: never a control character (00h is a blank).
void append_glyph(std::string& out, const TextPicture& pic, uint8_t ch);
