// The screen as a terminal that draws pixels shows it (kitty graphics protocol): text memory is
// turned into one tall image only when it changes, sent once, and each frame only moves the
// placement's source rectangle over it, by single scan lines. Blinking cells get a second image
// that covers them in their background colour and is transparent elsewhere, placed over the
// first in the hidden phase. A new palette (the fade) sends the shown rows again, as
// does anything the tall image cannot show (the cursor, a preset row scan past the font, a view
// that wraps past the end of text memory, a screen not in mode 3's shape: iCE, a logical line
// wider than 80, pixel panning, 8-dot or loaded fonts), drawn by the renderer from the read-out.
// A terminal whose fit has no whole factor gets each frame's picture drawn at the size it shows
// (sharp at the next whole factor, then reduced smoothly, as the window draws it), so that it
// scales nothing itself (a terminal's nearest-neighbour scaling drops columns of the font).
// Rows of text memory go out as PNGs of 4-bit palette indices (a sixth of RGB's bytes to
// compress). A tall image is drawn and compressed a band of rows a frame, so that no frame waits
// for a whole one: until it is in, the view shows from the image before where text memory only
// moved (a window step copies rows to new places), else from a bridge of the rows shown.
// Pure: bytes out, no I/O.
#pragma once

#include "host/terminal/pixels/kitty_graphics.h"
#include "host/terminal/pixels/pixel_fit.h"
#include "pc/devices/screen_readout.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

struct Frame;
struct VgaFont;

// The image ids this frontend uses: the picture, and the cover of its blinking cells.
constexpr uint32_t kPixelImage = 7641, kPixelBlinkImage = 7642;

// Rows of text memory drawn into the image a band at a time; at most this many a frame.
constexpr int kPixelBandRows = 26;
// A bridge holds the rows shown and this many more on each side.
constexpr int kPixelBridgeMargin = 2;

// The next image of rows, built a band a frame from text memory and colours as they were when it
// began; it is dropped as soon as those change on its rows, and shown once the last band is in.
struct PixelBuild {
    bool active = false;
    uint32_t first_cell = 0; // the cell address of its top row
    int rows = 0, done = 0;  // its rows of 16 scan lines; those drawn so far
    bool blink = false;      // a cell of it blinks: a cover is built beside it
    std::array<uint32_t, 16> palette{};
    std::array<uint8_t, 32768> text{};
    KittyImageStream image, cover;
};

// What the terminal holds, as far as the encoder has written it.
struct PixelView {
    PixelGeometry geometry;
    bool sync = true;   // each frame a synchronized update
    bool valid = false; // false: the terminal shows something else; clear it and send anew

    enum Kind : uint8_t { None, Rows, Screen, Scaled };
    // Rows: rows of text memory; Screen: one frame's picture; Scaled: one frame's picture at the
    // size it shows, where the fit has no whole factor
    Kind kind = None;
    uint32_t first_cell = 0;            // Rows: the cell address of the first row it shows
    int rows = 0;                       // Rows: the rows of the grid the image shows
    int image_row0 = 0;                 // Rows: the image's row that shows the first of them
    std::array<uint32_t, 16> palette{}; // Rows: the colours it was drawn in
    bool blink_image = false;           // Rows: the cover of the blinking cells is held
    ScreenReadout screen;               // Screen, Scaled: the read-out it shows
    std::array<uint8_t, 32768> text{};  // text memory when the image was drawn

    bool placed = false, cover_placed = false;
    KittyPlacement placement, cover;

    PixelBuild build; // Rows: the image on its way, if any

    std::vector<uint32_t> pixels, scaled; // scratch
    KittyScratch scratch;
    KittyImageStream stream;
};

// Appends the bytes that make the terminal show the frame (r is its read-out); nothing when it
// shows it already.
void encode_pixels(PixelView& v, const Frame& f, const ScreenReadout& r, const VgaFont& font,
                   std::string& out);
// The commands that remove this frontend's images and their data from the terminal.
std::string pixel_images_delete();
