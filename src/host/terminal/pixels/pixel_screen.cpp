// Frames to images and placements, sending pixels only when text memory or the colours change.
#include "host/terminal/pixels/pixel_screen.h"

#include "host/render/rgb_renderer.h"
#include "host/render/screen_scale.h"
#include "host/terminal/tty/terminal_sequences.h"
#include "pc/frame.h"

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
        v.build.active = false;
        v.screen = r;
        v.text = f.text;
    }
    place(v, fitted(v, kPixelImage, 0, v.screen.pixel_width()), out);
    place_cover(v, false, out);
}

// The frame's picture at the size it shows, as one image the terminal places as it is.
void show_scaled(PixelView& v, const Frame& f, const ScreenReadout& r, const VgaFont& font,
                 const PixelFit& fit, std::string& out) {
    if (v.kind != PixelView::Scaled || !(v.screen == r)) {
        v.pixels.resize(static_cast<size_t>(r.pixel_width()) * kScreenHeight);
        render_readout(r, font, v.pixels.data());
        scale_screen(v.pixels.data(), r.pixel_width(), fit.screen, v.scaled);
        kitty_transmit(out, kPixelImage, v.scaled.data(), fit.width, fit.height, false, v.scratch);
        v.placed = false;
        drop_blink_image(v, out);
        v.kind = PixelView::Scaled;
        v.build.active = false;
        v.screen = r;
        v.text = f.text;
    }
    KittyPlacement p = fit.place;
    p.image = kPixelImage;
    p.placement = 1;
    p.src_x = p.src_y = 0;
    p.src_w = fit.width;
    p.src_h = fit.height;
    place(v, p, out);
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

// Whether text memory and the colours on the build's rows are still those it is drawn from.
bool build_current(const PixelView& v, const Frame& f, const ScreenReadout& r, uint32_t base) {
    const PixelBuild& b = v.build;
    if (!b.active || b.first_cell % kScreenColumns != base || b.palette != r.palette) return false;
    for (int row = 0; row < b.rows; ++row) {
        const uint32_t at =
            text_cell_offset(b.first_cell + static_cast<uint32_t>(row) * kScreenColumns);
        if (std::memcmp(f.text.data() + at, b.text.data() + at, kRowBytes) != 0) return false;
    }
    return true;
}

// Rows of text memory drawn in 16 colours, and their cover in 8 background colours and
// transparency: each sent as indices into those colours.
void begin_rows_image(KittyImageStream& s, int rows, const std::array<uint32_t, 16>& palette) {
    s.begin_indexed(kScreenWidth, rows * kRowScanLines, palette.data(), 16, false);
}

void begin_cover_image(KittyImageStream& s, int rows, const std::array<uint32_t, 16>& palette) {
    uint32_t colours[9] = {0};
    for (int i = 0; i < 8; ++i) colours[i + 1] = 0xFF000000u | palette[i];
    s.begin_indexed(kScreenWidth, rows * kRowScanLines, colours, 9, true);
}

// Draws the rows [from, to) of the grid from text memory now and sends them as the image (and
// the cover of their blinking cells).
void draw_rows(PixelView& v, const Frame& f, const ScreenReadout& r, const VgaFont& font,
               uint32_t base, int from, int to, std::string& out) {
    const uint32_t first = base + static_cast<uint32_t>(from) * kScreenColumns;
    const int rows = to - from;
    render_text_rows(f.text.data(), first, rows, r.palette, true, font, v.pixels);
    begin_rows_image(v.stream, rows, r.palette);
    v.stream.add(v.pixels.data(), v.pixels.size());
    v.stream.finish(out, kPixelImage);
    v.placed = false;
    if (draw_blink_cover(f.text.data(), first, rows, r.palette, v.pixels)) {
        begin_cover_image(v.stream, rows, r.palette);
        v.stream.add(v.pixels.data(), v.pixels.size());
        v.stream.finish(out, kPixelBlinkImage);
        v.cover_placed = false;
        v.blink_image = true;
    } else {
        drop_blink_image(v, out);
    }
    v.kind = PixelView::Rows;
    v.first_cell = first;
    v.rows = rows;
    v.image_row0 = 0;
    v.palette = r.palette;
    v.text = f.text;
}

// Starts building the rows [from, to) of the grid from text memory now.
void start_build(PixelView& v, const Frame& f, const ScreenReadout& r, uint32_t base, int from,
                 int to) {
    PixelBuild& b = v.build;
    b.active = true;
    b.first_cell = base + static_cast<uint32_t>(from) * kScreenColumns;
    b.rows = to - from;
    b.done = 0;
    b.palette = r.palette;
    b.text = f.text;
    b.blink = false;
    for (int cell = 0; cell < b.rows * kScreenColumns && !b.blink; ++cell)
        b.blink = b.text[text_cell_offset(b.first_cell + static_cast<uint32_t>(cell)) + 1] & 0x80;
    begin_rows_image(b.image, b.rows, b.palette);
    if (b.blink) begin_cover_image(b.cover, b.rows, b.palette);
}

// Draws and compresses the build's next band; with the last one in, sends it as the image.
void advance_build(PixelView& v, const VgaFont& font, std::string& out) {
    PixelBuild& b = v.build;
    const int n = std::min(kPixelBandRows, b.rows - b.done);
    const uint32_t first = b.first_cell + static_cast<uint32_t>(b.done) * kScreenColumns;
    const std::size_t pixels =
        static_cast<std::size_t>(kScreenWidth) * kRowScanLines * static_cast<std::size_t>(n);
    render_text_rows(b.text.data(), first, n, b.palette, true, font, v.pixels);
    b.image.add(v.pixels.data(), pixels);
    if (b.blink) {
        draw_blink_cover(b.text.data(), first, n, b.palette, v.pixels);
        b.cover.add(v.pixels.data(), pixels);
    }
    b.done += n;
    if (b.done < b.rows) return;

    b.image.finish(out, kPixelImage);
    v.placed = false;
    if (b.blink) {
        b.cover.finish(out, kPixelBlinkImage);
        v.blink_image = true;
        v.cover_placed = false;
    } else {
        drop_blink_image(v, out);
    }
    v.kind = PixelView::Rows;
    v.first_cell = b.first_cell;
    v.rows = b.rows;
    v.image_row0 = 0;
    v.palette = b.palette;
    v.text = b.text;
    b.active = false;
}

// Whether the image shown holds the rows [top, top + need) of the grid as text memory has them
// now, drawn from the same text on other rows before (a window step copies rows to new places).
// If so it shows the longest run of such rows around them from now on, and nothing is sent.
bool reuse_image(PixelView& v, const Frame& f, uint32_t base, int grid_rows, int top, int need) {
    if (v.kind != PixelView::Rows || v.first_cell % kScreenColumns != base) return false;
    const int shown_lo = static_cast<int>(v.first_cell / kScreenColumns);
    const int shown_hi = shown_lo + v.rows;
    auto same = [&](int now, int then) {
        return std::memcmp(f.text.data() +
                               text_cell_offset(base + static_cast<uint32_t>(now) * kScreenColumns),
                           v.text.data() + text_cell_offset(base + static_cast<uint32_t>(then) *
                                                                       kScreenColumns),
                           kRowBytes) == 0;
    };
    int best = 0, best_from = 0, best_then = 0;
    for (int then = shown_lo; then + need <= shown_hi; ++then) {
        int k = 0;
        while (k < need && same(top + k, then + k)) ++k;
        if (k < need) continue;
        int up = 0;
        while (top - up > 0 && then - up > shown_lo && same(top - up - 1, then - up - 1)) ++up;
        int down = need;
        while (top + down < grid_rows && then + down < shown_hi && same(top + down, then + down))
            ++down;
        if (up + down > best) {
            best = up + down;
            best_from = top - up;
            best_then = then - up;
        }
    }
    if (best == 0) return false;
    v.image_row0 += best_then - shown_lo;
    v.first_cell = base + static_cast<uint32_t>(best_from) * kScreenColumns;
    v.rows = best;
    v.text = f.text;
    return true;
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
        v.build.active = false;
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
    if (const PixelFit fit = pixel_fit(v.geometry); fit.screen.reduced()) {
        show_scaled(v, f, r, font, fit, out);
    } else if (!render_mode3(r) || r.first_line >= kRowScanLines || r.cursor_row >= 0 ||
               top + need > grid_rows) {
        show_screen(v, f, r, font, out);
    } else {
        if (v.build.active && !build_current(v, f, r, base)) v.build.active = false;
        int lo = 0, hi = 0;
        const bool same_grid = v.kind == PixelView::Rows && v.first_cell % kScreenColumns == base;
        const int image_lo = same_grid ? static_cast<int>(v.first_cell / kScreenColumns) : 0;
        const int image_hi = image_lo + (same_grid ? v.rows : 0);
        if (v.kind != PixelView::None) changed_rows(v, f, base, grid_rows, lo, hi);
        const bool changed_in_image = lo < hi && lo < image_hi && hi > image_lo;
        const bool covered = top >= image_lo && top + need <= image_hi;
        const bool same_colours = v.palette == r.palette;
        bool drew = false; // rows drawn on this frame already: the build waits for the next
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
            const bool building =
                v.build.active && v.build.first_cell % kScreenColumns == base &&
                top >= static_cast<int>(v.build.first_cell / kScreenColumns) &&
                top + need <= static_cast<int>(v.build.first_cell / kScreenColumns) + v.build.rows;
            if (!building && to - from <= kPixelBandRows) {
                v.build.active = false;
                draw_rows(v, f, r, font, base, from, to, out);
                drew = true;
            } else {
                // Too many rows for one frame: they are built a band a frame, and until then the
                // view shows from the image before where it can, else from a bridge.
                if (!building) start_build(v, f, r, base, from, to);
                if (!same_colours || !reuse_image(v, f, base, grid_rows, top, need)) {
                    draw_rows(v, f, r, font, base, std::max(0, top - kPixelBridgeMargin),
                              std::min(grid_rows, top + need + kPixelBridgeMargin), out);
                    drew = true;
                }
            }
        }
        if (v.build.active && !drew) advance_build(v, font, out);
        const int image_top = static_cast<int>(v.first_cell / kScreenColumns) - v.image_row0;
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
