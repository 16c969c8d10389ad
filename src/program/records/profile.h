// The view's profile: the bounds and rules that the program's parts read instead of constants, and
// the layout that applied to the picture shown last. The default values are the program as it was
// made for DOS; the extended view lifts the size limits, lists text files and the drawing
// programs' formats, returns to column 0 on a line feed, and honours the picture's SAUCE width,
// iCE colours, font and spacing.
#pragma once

#include "program/fonts/font_catalogue.h"
#include "program/records/buffers.h"
#include "program/records/file_entries.h"

#include <array>
#include <cstdint>
#include <vector>

struct Profile {
    bool extended = false;
    uint32_t largest_picture = kLargestPicture;      // listed and loaded up to this size
    int32_t list_entries = kDosListEntries;          // the file list holds this many
    uint32_t render_bytes_limit = kRenderBufferSize; // what it may grow to
    int32_t columns = 80;                            // the cursor's window and the rows' width
    int32_t widest_picture = 80;                     // the widest width SAUCE may set
    int32_t last_cursor_row = 255;                   // the cursor's lowest row
    bool text_files = false;                         // .ASC .NFO .DIZ .TXT listed beside .ANS
    bool format_files = false; // .BIN .XB .ADF .IDF .TND .PCB listed and shown by their loaders
    bool line_feed_returns = false; // a line feed also goes to column 0
    bool long_names = false;        // directories read with long names, which the list shows
    bool mouse = false;             // the pointer shown; clicks, the wheel and the right button
    bool private_modes = false;     // ESC[?7h/l (line wrap) and ESC[?33h/l (iCE) understood
    bool sauce_layout = false;      // the picture's SAUCE sets width, iCE, font and spacing
    bool utf8_art = false;          // art written in UTF-8 is read as such
    // The extended view fits a picture's 24-bit colours into the DAC's 16 once it is
    // interpreted; an image drawn from the cells (the render tool) may keep them instead.
    bool fit_colours = true;
    bool ice = false;                    // bright backgrounds instead of blink
    const CatalogueFont* font = nullptr; // the character generator's font; null: mode 3's
    uint8_t letter_spacing = 9;          // pixels of a character cell's width: 8 or 9
    // The line speed, in bits per second, at which the view plays a picture as it arrives
    // (--baud, extended view only): 0 shows it whole at once.
    uint32_t baud = 0;
};

// The line speeds --baud takes; a byte takes 10 bits on the line (8N1: start, 8 data, stop).
constexpr uint32_t kSlowestBaud = 300;
constexpr uint32_t kFastestBaud = 115200;
constexpr uint32_t kBitsPerByte = 10;

// The extended view's bounds: pictures of up to 8 MiB, up to 50 000 rows in a render buffer of
// at most 32 MiB (so fewer rows for pictures wider than 167 columns) and up to 1000 columns.
constexpr uint32_t kExtendedLargestPicture = 8u << 20;
constexpr int32_t kExtendedLastRow = 49999;
constexpr uint32_t kExtendedRenderBytes = 32u << 20;
constexpr int32_t kExtendedWidestPicture = 1000;

inline Profile extended_profile() {
    Profile x;
    x.extended = true;
    x.largest_picture = kExtendedLargestPicture;
    x.list_entries = kExtendedListEntries;
    x.render_bytes_limit = kExtendedRenderBytes;
    x.widest_picture = kExtendedWidestPicture;
    x.last_cursor_row = kExtendedLastRow;
    x.text_files = true;
    x.format_files = true;
    x.line_feed_returns = true;
    x.long_names = true;
    x.mouse = true;
    x.private_modes = true;
    x.sauce_layout = true;
    x.utf8_art = true;
    return x;
}

// What applied to the picture interpreted last: its width, the width of the render buffer's
// rows (at least the screen's 80 columns), iCE, font and letter spacing.
struct PictureLayout {
    int32_t columns = 80;
    int32_t line_cells = 80;
    bool ice = false;
    const CatalogueFont* font = nullptr; // the catalogue's or the file's (FileFont); null: mode 3's
    // 512 characters: the font's second 256 go into character map 1, which attribute bit 3
    // selects through the sequencer's character map select (only 8 foreground colours then).
    bool wide_font = false;
    uint8_t letter_spacing = 9;
    uint8_t aspect = 0; // SAUCE ANSiFlags bits 3-4: 0 none, 1 legacy (stretched), 2 square
    // Where the art ends in the loaded bytes: before its SAUCE record, comment block and
    // end-of-file character, or at the record's FileSize where that is less; all bytes without
    // a record.
    uint32_t art_bytes = UINT32_MAX;
    bool utf8 = false; // the art is read as UTF-8, a character a cell
    // A text file's lines: a line break right after a line that filled the row ends that line
    // and adds no blank row.
    bool text_lines = false;
    // The picture's own 16 text colours as DAC values (red, green, blue, 6 bits each), when it
    // brings them; the view loads them into the DAC entries the text colours go through.
    bool has_palette = false;
    std::array<uint8_t, 48> palette{};
    // The same colours at 8 bits a component (0xRRGGBB), where the picture gives them so (its
    // 24-bit colours); an image drawn from the cells takes these, the DAC their top 6 bits.
    bool has_rgb = false;
    std::array<uint32_t, 16> rgb{};
};

inline uint32_t line_bytes(const PictureLayout& l) {
    return static_cast<uint32_t>(l.line_cells) * 2;
}

// A font that the picture file brings (XBin, Artworx ADF, iCEDraw): not one of the catalogue's,
// so the program holds its table while the picture is shown. 8 dots wide, 1 to 32 lines.
struct FileFont {
    std::vector<uint8_t> glyphs; // 256 or 512 characters of face.height bytes, leftmost dot bit 7
    CatalogueFont face{"picture file font", 8, 16, nullptr, nullptr, "the picture file"};
};
