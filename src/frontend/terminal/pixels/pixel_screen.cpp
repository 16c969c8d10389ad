// Frames to images and placements, sending pixels only when text memory or the colours change.
#include "frontend/terminal/pixels/pixel_screen.h"

#include "frontend/terminal/tty/terminal_sequences.h"
#include "platform/frame.h"
#include "render/rgb_renderer.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr int kRowBytes = kScreenColumns * 2;

void place(PixelView& v, const KittyPlacement& p, std::string& out) {
    if (v.placed && v.placement == p) return;
    kitty_place(out, p);
    v.placed = true;
    v.placement = p;
}

// The cover of the blinking cells over the picture in the hidden phase, else none.
void place_cover(PixelView& v, bool hidden_phase, std::string& out) {
    if (!hidden_phase || !v.blink_image) {
        if (v.cover_placed) kitty_delete_placement(out, kPixelBlinkImage, v.cover.placement);
        v.cover_placed = false;
        return;
    }
    KittyPlacement c = v.placement;
    c.image = kPixelBlinkImage;
    c.z = 1;
    if (v.cover_placed && v.cover == c) return;
    kitty_place(out, c);
    v.cover_placed = true;
    v.cover = c;
}

// Sends pixels as an image; a placement of it that the terminal may have dropped is placed anew.
void transmit(PixelView& v, uint32_t image, int height, bool alpha, std::string& out,
              int width = kScreenWidth) {
    kitty_transmit(out, image, v.pixels.data(), width, height, alpha, v.scratch);
    if (image == kPixelImage) v.placed = false;
    if (image == kPixelBlinkImage) v.cover_placed = false;
}

void drop_blink_image(PixelView& v, std::string& out) {
    if (!v.blink_image) return;
    kitty_delete_image(out, kPixelBlinkImage);
    v.cover_placed = false;
    v.blink_image = false;
}

// The cover of the blinking cells of rows of text memory: each such cell all its background
// colour, opaque; everything else transparent. Whether any cell blinks.
bool draw_blink_cover(const uint8_t* text, uint32_t first_cell, int rows,
                      const std::array<uint32_t, 16>& palette, std::vector<uint32_t>& out) {
    out.assign(static_cast<size_t>(kScreenWidth) * static_cast<size_t>(rows) * kRowScanLines, 0);
    bool any = false;
    for (int row = 0; row < rows; ++row) {
        for (int col = 0; col < kScreenColumns; ++col) {
            const uint8_t attr =
                text[text_cell_offset(first_cell +
                                      static_cast<uint32_t>(row * kScreenColumns + col)) +
                     1];
            if (!(attr & 0x80)) continue;
            any = true;
            const uint32_t bg = 0xFF000000u | palette[attr >> 4 & 7];
            for (int line = 0; line < kRowScanLines; ++line) {
                uint32_t* dst = out.data() +
                                (static_cast<size_t>(row) * kRowScanLines + line) * kScreenWidth +
                                static_cast<size_t>(col) * kGlyphWidth;
                std::fill(dst, dst + kGlyphWidth, bg);
            }
        }
    }
    return any;
}

KittyPlacement fitted(const PixelView& v, uint32_t image, int src_y, int src_w = kScreenWidth) {
    KittyPlacement p = pixel_fit(v.geometry).place;
    p.image = image;
    p.placement = 1;
    p.src_x = 0;
    p.src_y = src_y;
    p.src_w = src_w;
    p.src_h = kScreenHeight;
    return p;
}

// The frame's picture as the renderer draws it, as one image.
void show_screen(PixelView& v, const Frame& f, const ScreenReadout& r, const VgaFont& font,
                 std::string& out) {
    if (v.kind != PixelView::Screen || !(v.screen == r)) {
        v.pixels.resize(static_cast<size_t>(r.pixel_width()) * kScreenHeight);
        render_readout(r, font, v.pixels.data());
        transmit(v, kPixelImage, kScreenHeight, false, out, r.pixel_width());
        drop_blink_image(v, out);
        v.kind = PixelView::Screen;
        v.screen = r;
        v.text = f.text;
    }
    place(v, fitted(v, kPixelImage, 0, v.screen.pixel_width()), out);
    place_cover(v, false, out);
}

// The rows [lo, hi) of the grid whose text differs from what the images were drawn from;
// lo == hi when none does.
void changed_rows(const PixelView& v, const Frame& f, uint32_t base, int grid_rows, int& lo,
                  int& hi) {
    lo = hi = 0;
    for (int row = 0; row < grid_rows; ++row) {
        const uint32_t at = text_cell_offset(base + static_cast<uint32_t>(row) * kScreenColumns);
        if (std::memcmp(f.text.data() + at, v.text.data() + at, kRowBytes) == 0) continue;
        if (lo == hi) lo = row;
        hi = row + 1;
    }
}

} // namespace

void encode_pixels(PixelView& v, const Frame& f, const ScreenReadout& r, const VgaFont& font,
                   std::string& out) {
    const std::size_t begin = out.size();
    if (v.sync) out += seq::kSyncBegin;
    if (!v.valid) {
        out += "\x1b[?25l\x1b[0m\x1b[48;2;0;0;0m\x1b[2J";
        out += pixel_images_delete();
        v.kind = PixelView::None;
        v.blink_image = false;
        v.placed = false;
        v.valid = true;
    }

    // The rows of 80 cells that the start address falls on, from the first whole row of text
    // memory: the tall image is a run of them, and the view a source rectangle over it.
    const uint32_t start = r.start_address & (kTextCells - 1);
    const uint32_t base = start % kScreenColumns;
    const int grid_rows = static_cast<int>((kTextCells - base) / kScreenColumns);
    const int top = static_cast<int>(start / kScreenColumns);
    const int need = r.first_line > 0 ? kScanRows : kScreenRows;
    if (!render_mode3(r) || r.first_line >= kRowScanLines || r.cursor_row >= 0 ||
        top + need > grid_rows) {
        show_screen(v, f, r, font, out);
    } else {
        int lo = 0, hi = 0;
        const bool same_grid = v.kind == PixelView::Rows && v.first_cell % kScreenColumns == base;
        const int image_lo = same_grid ? static_cast<int>(v.first_cell / kScreenColumns) : 0;
        const int image_hi = image_lo + (same_grid ? v.rows : 0);
        if (v.kind != PixelView::None) changed_rows(v, f, base, grid_rows, lo, hi);
        const bool changed_in_image = lo < hi && lo < image_hi && hi > image_lo;
        const bool covered = top >= image_lo && top + need <= image_hi;
        const bool same_colours = v.palette == r.palette;
        if (!same_grid || changed_in_image || !covered || !same_colours) {
            // What is drawn anew: the rows that changed and the rows shown; the rows of the image
            // before too when the view only moved past them; only the rows shown for new colours.
            int from = top, to = top + need;
            if (lo < hi) {
                from = std::min(from, lo);
                to = std::max(to, hi);
            } else if (same_grid && same_colours) {
                from = std::min(from, image_lo);
                to = std::max(to, image_hi);
            }
            const uint32_t first = base + static_cast<uint32_t>(from) * kScreenColumns;
            const int rows = to - from;
            render_text_rows(f.text.data(), first, rows, r.palette, true, font, v.pixels);
            transmit(v, kPixelImage, rows * kRowScanLines, false, out);
            if (draw_blink_cover(f.text.data(), first, rows, r.palette, v.pixels)) {
                transmit(v, kPixelBlinkImage, rows * kRowScanLines, true, out);
                v.blink_image = true;
            } else {
                drop_blink_image(v, out);
            }
            v.kind = PixelView::Rows;
            v.first_cell = first;
            v.rows = rows;
            v.palette = r.palette;
            v.text = f.text;
        }
        const int image_top = static_cast<int>(v.first_cell / kScreenColumns);
        place(v, fitted(v, kPixelImage, (top - image_top) * kRowScanLines + r.first_line), out);
        // The read-out's phase: blinking cells on screen hide in it; none there, no cover.
        place_cover(v, !r.blink_visible, out);
    }

    const std::size_t marks = v.sync ? sizeof seq::kSyncBegin - 1 : 0;
    if (out.size() == begin + marks) {
        out.resize(begin); // nothing but the synchronised-update mark: nothing to write
        return;
    }
    if (v.sync) out += seq::kSyncEnd;
}

std::string pixel_images_delete() {
    std::string out;
    kitty_delete_image(out, kPixelImage);
    kitty_delete_image(out, kPixelBlinkImage);
    return out;
}
