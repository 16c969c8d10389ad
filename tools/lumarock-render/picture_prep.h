// A picture prepared as Lumarock prepares it for its viewer: the program's start state on a
// headless Machine, then the viewer's steps up to and including the interpretation.
#pragma once

#include "format_image.h"

#include "program/records/buffers.h"
#include "program/records/profile.h"

#include <cstdint>
#include <string>
#include <vector>

struct PreparedPicture {
    // The render buffer: 400 rows of 80 cells, character then attribute; in the extended view
    // as many rows as the interpretation reached, of layout.line_cells cells.
    std::vector<uint8_t> cells;
    uint32_t rendered_rows = 0;
    std::vector<std::string> reports; // the console's messages, one a line, code page 437 bytes
    bool extended = false;
    PictureLayout layout; // what applied: width, iCE, font, letter spacing
    // A picture of more than 16 colours in the extended view: each cell's foreground and
    // background (0xRRGGBB) as it names them, which its image draws instead of the 16 the
    // attributes and the layout's palette are fitted to (as the viewer shows them); else empty.
    std::vector<uint32_t> exact_colours;
};

// Interprets the bytes (at most the bound's) as the viewer does right after start-up; a text
// file (by the name it was given) is laid out in its lines in the extended view. There a
// picture's 24-bit colours are fitted into 16 as the view fits them, and where it has more than
// 16 also kept as they are.
void prepare_picture(const std::string& bytes, PreparedPicture& out, bool extended,
                     bool text_file = false);

// The tool's --font, --letter-width and --ice in the extended view, over what the picture's
// SAUCE record chose: the font named, drawn at the letter width asked for, else the one the
// record sets, else the font's own (8 dots for the Amiga fonts, 9 for most IBM ones).
void apply_look(const std::string& bytes, const FormatLook& look, PreparedPicture& pic);

// How many rows an image of the picture needs: down to the lowest row that the cursor or a
// written cell reached, and at least the 25 rows of a screen. In the extended view: down to
// the lowest row that holds a cell, at least one.
int picture_rows(const PreparedPicture& pic);
