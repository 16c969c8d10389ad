// The screens come from the program itself: for a playback, the interpretation taken on a
// retrace at a time by the bytes the line has brought (as the viewer's playback does), the
// screen the rows that end with the lowest one the cursor has reached.
#include "animation.h"

#include "format_image.h"
#include "picture_image.h"

#include "host/render/png_writer.h"
#include "pc/devices/frame_clock.h"
#include "program/ansi/interpreter.h"
#include "program/records/program.h"
#include "program/viewer/playback.h"
#include "program/viewer/view_preparation.h"
#include "started-program/started_program.h"

#include <algorithm>
#include <cstring>

namespace {

// The VGA's blink: 16 frames shown, 16 hidden.
constexpr int kBlinkFrames = 16;
// How long the last screen of a playback stays before the animation ends.
constexpr uint32_t kLastScreenMs = 2000;

// The multiplication is done in 64 bits and divided once for the whole count, so callers that pass
// frames since the start lose less than a millisecond in all, not a little on each frame. A result
// too large for 32 bits stays at UINT32_MAX instead of wrapping.
uint32_t frames_ms(uint64_t frames) {
    return static_cast<uint32_t>(
        std::min<uint64_t>(frames * static_cast<uint64_t>(kFramePeriodNs) / 1000000, UINT32_MAX));
}

// Minutes are not folded into hours, and parts of a second are dropped: 125900 ms is 125 s and
// gives "2:05", an hour gives "60:00".
std::string duration_text(uint32_t ms) {
    const uint32_t s = ms / 1000;
    return std::to_string(s / 60) + ":" + (s % 60 < 10 ? "0" : "") + std::to_string(s % 60);
}

// The picture's cells, `columns` wide, from rows `stride` bytes apart.
std::vector<uint8_t> compact_rows(const uint8_t* cells, size_t available, size_t stride,
                                  int columns, int rows) {
    // Filled with zeros first, so rows or ends of rows that the source does not reach are
    // character 0 on attribute 0, and the result has its full size whatever `available` is.
    std::vector<uint8_t> out(static_cast<size_t>(columns) * 2 * static_cast<size_t>(rows), 0);
    for (int r = 0; r < rows; ++r) {
        const size_t from = static_cast<size_t>(r) * stride;
        if (from >= available) break;
        const size_t n = std::min<size_t>(static_cast<size_t>(columns) * 2, available - from);
        std::memcpy(&out[static_cast<size_t>(r) * columns * 2], cells + from, n);
    }
    return out;
}

// The loop of the blink phases: the cells as they are, then with every blinking cell's glyph
// gone (its background alone), each for 16 frames. One screen where nothing blinks.
void blink_loop(AnimationCells& a, std::vector<uint8_t> cells) {
    a.plays = 0;
    std::vector<uint8_t> hidden = cells;
    bool blinks = false;
    // With ice colours the top bit of the attribute belongs to the background (0x9E is background
    // 9), so no cell can blink and the loop is one screen.
    if (!a.style.ice)
        for (size_t i = 0; i < hidden.size(); i += 2)
            if (hidden[i + 1] & 0x80) {
                // Only the character is replaced. The attribute stays, so the cell keeps its
                // background in the hidden phase.
                hidden[i] = ' ';
                blinks = true;
            }
    a.screens.push_back({std::move(cells), 0});
    a.end_ms = frames_ms(kBlinkFrames);
    if (!blinks) {
        a.note = "nothing in it blinks: an image of one frame";
        return;
    }
    a.screens.push_back({std::move(hidden), a.end_ms});
    a.end_ms = frames_ms(2 * kBlinkFrames);
}

// Leaves a.rows to the caller: a playback shows a screen's worth of rows, a still picture all of
// its own.
void layout_style(const PictureLayout& l, AnimationCells& a) {
    a.columns = l.columns;
    a.style.columns = l.columns;
    a.style.ice = l.ice;
    a.style.glyph_width = l.letter_spacing;
    a.style.font = l.font;
    layout_palette(l, a.palette);
}

// The playback at the options' line speed.
bool playback(const RenderOptions& o, const std::string& bytes, AnimationCells& a) {
    StartedProgram s({.with_frontend = false, .extended = true});
    Program& p = s.p();
    p.profile.baud = static_cast<uint32_t>(o.exports.baud);
    interpret_bytes(p, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    // Read once, before the loop, so the width, font and palette hold for the whole playback; the
    // encoders take one size and one palette for all frames.
    layout_style(p.layout, a);
    // The rows that fit in 400 scan lines: 25 with a font 16 high, 50 with one 8 high.
    a.rows = a.style.font ? 400 / a.style.font->height : 25;
    a.plays = 1;
    const size_t line = line_bytes(p.layout);
    uint32_t released = 0;
    bool finished = false;
    auto screen = [&] {
        // With 25 rows the top stays at 0 until the cursor has been below row 24; a lowest row of
        // 30 gives top 6, so rows 6 to 30 show.
        const int top = std::max(0, p.run.lowest_row - (a.rows - 1));
        const size_t from = static_cast<size_t>(top) * line;
        // Pointer and length are cut by the same clamped offset, so a top past the end of the
        // buffer leaves nothing to copy and gives a screen of zeros, not a read outside it.
        return compact_rows(p.render_buffer + std::min<size_t>(from, p.render_size),
                            p.render_size - std::min<size_t>(from, p.render_size), line, a.columns,
                            a.rows);
    };
    // The screen at time 0 also gives the loop a last screen to compare with, so a.screens.back()
    // is valid from the first frame on.
    a.screens.push_back({screen(), 0});
    for (uint64_t frame = 1; !finished; ++frame) {
        const uint32_t now = playback_bytes(p.profile.baud, frame);
        // On a slow line a frame may bring no further byte; then there is nothing to interpret and
        // the screen cannot have changed.
        if (now == released) continue;
        released = now;
        finished = interpret_until(p, released);
        std::vector<uint8_t> cells = screen();
        // An unchanged screen is not stored and end_ms does not move, so the closing two seconds
        // count from the last visible change: one at 5000 ms ends the animation at 7000 ms, even
        // if bytes without effect came later.
        if (cells == a.screens.back().cells) continue;
        // The new screen is the one too many: it is dropped, and its time becomes the end of the
        // last one kept. The shortened animation is still a result, hence true.
        if (static_cast<int>(a.screens.size()) == kMaxAnimationFrames) {
            a.note = "the animation stops after " + std::to_string(kMaxAnimationFrames) +
                     " frames, " + duration_text(frames_ms(frame)) + " into the playback (" +
                     std::to_string(interpreted_bytes(p)) + " of " + std::to_string(p.load_length) +
                     " bytes)";
            a.end_ms = frames_ms(frame);
            return true;
        }
        a.screens.push_back({std::move(cells), frames_ms(frame)});
        a.end_ms = frames_ms(frame);
    }
    a.end_ms += kLastScreenMs;
    return true;
}

} // namespace

// A line speed makes the playback interpret `bytes` afresh and leaves `pic` unread; without one
// the cells come from `pic` and `bytes` is unread.
bool ansi_animation(const RenderOptions& o, const std::string& bytes, const PreparedPicture& pic,
                    AnimationCells& a, std::string& error) {
    (void)error;
    if (o.exports.baud > 0) return playback(o, bytes, a);
    if (pic.extended) {
        layout_style(pic.layout, a);
    } else {
        std::copy(default_text_palette().begin(), default_text_palette().end(), a.palette);
    }
    a.rows = picture_rows(pic);
    // 160 is 80 columns of two bytes, in step with the default a.columns, which stays as it is
    // when the view is not extended.
    const size_t stride = pic.extended ? line_bytes(pic.layout) : 160;
    blink_loop(a, compact_rows(pic.cells.data(), pic.cells.size(), stride, a.columns, a.rows));
    return true;
}

bool format_animation(const RenderOptions& o, const LoadedPicture& pic, const ColourFit& fit,
                      AnimationCells& a, std::string& error) {
    if (o.exports.baud > 0) {
        error = "a picture of a drawing program's format has no playback; --baud is for ANSI";
        return false;
    }
    int sauce_spacing = 0;
    const CatalogueFont* named = format_named_font(pic, o.look, &sauce_spacing);
    a.columns = a.style.columns = pic.width;
    a.rows = pic.height;
    a.style.ice = pic.non_blink || o.look.force_ice;
    if (pic.has_font) {
        // This entry points into pic's font bytes, and style.font then points into `a` itself. So
        // pic must live until the last frame is drawn, and a copy of `a` would still refer to the
        // file_font of the first.
        a.file_font = {"picture file font", 8,       pic.font_height,
                       pic.font.data(),     nullptr, "the picture file"};
        a.style.font = &a.file_font;
    } else {
        a.style.font = named;
    }
    // The first that is set wins: the width asked for, the SAUCE record's spacing, the named
    // font's width, then the picture's own.
    a.style.glyph_width = o.look.letter_width ? o.look.letter_width
                          : sauce_spacing     ? sauce_spacing
                          : named             ? named->width
                                              : loaded_letter_width(pic);
    format_palette(pic, fit, a.palette);
    // The cells go in without compact_rows, so they must already be pic.width * 2 bytes a row with
    // no gaps, as changed_cells indexes them.
    blink_loop(a, pic.cells);
    return true;
}

// Asked before a frame is added, with the bytes so far, so the output may pass the bound by the
// last frame added.
bool animation_has_room(AnimationCells& a, size_t bytes, size_t index) {
    if (bytes <= kMaxAnimationBytes) return true;
    a.note += std::string(a.note.empty() ? "" : "; ") + "the animation stops after " +
              std::to_string(index) + " frames, at " + std::to_string(kMaxAnimationBytes >> 20) +
              " MiB";
    return false;
}

bool changed_cells(const AnimationCells& a, const std::vector<uint8_t>* before,
                   const std::vector<uint8_t>& now, CellRect& rect) {
    if (!before) {
        rect = {0, 0, a.columns, a.rows};
        return true;
    }
    // The bounds start inside out, so the first differing cell sets all four, and r1 still at -1
    // after the loop means that no row differed.
    int c0 = a.columns, c1 = -1, r0 = a.rows, r1 = -1;
    for (int r = 0; r < a.rows; ++r) {
        const size_t at = static_cast<size_t>(r) * a.columns * 2;
        if (std::memcmp(&(*before)[at], &now[at], static_cast<size_t>(a.columns) * 2) == 0)
            continue;
        r0 = std::min(r0, r);
        r1 = r;
        for (int c = 0; c < a.columns; ++c)
            if ((*before)[at + 2 * c] != now[at + 2 * c] ||
                (*before)[at + 2 * c + 1] != now[at + 2 * c + 1]) {
                c0 = std::min(c0, c);
                c1 = std::max(c1, c);
            }
    }
    if (r1 < 0) return false;
    // Both ends are included: changes at column 3 of row 2 and column 10 of row 5 give column 3,
    // row 2, 8 columns and 4 rows.
    rect = {c0, r0, c1 - c0 + 1, r1 - r0 + 1};
    return true;
}

// The copied style is narrowed to the rectangle, while a_ keeps the screen's full width, which
// row() needs to find a cell. The screen, font and cells are held by reference and must outlive
// the drawer.
RectDrawer::RectDrawer(const AnimationCells& a, const VgaFont& font,
                       const std::vector<uint8_t>& cells, const CellRect& rect)
    : a_(a), font_(font), cells_(cells), rect_(rect), style_(a.style) {
    style_.columns = rect.columns;
    row_cells_.resize(static_cast<size_t>(rect.columns) * 2);
    lines_.resize(png_nibble_stride(style_.width()) * static_cast<size_t>(style_.line_height()));
}

// A cell row is rendered once and its scan lines are then served from lines_; drawn_ starts at -1,
// so the first call renders. The pointer returned holds only until a call for another cell row
// overwrites the buffer.
const uint8_t* RectDrawer::row(int y) {
    const int h = style_.line_height();
    if (y / h != drawn_) {
        drawn_ = y / h;
        // With 80 columns, a rectangle at column 10 of row 2 and its second row wanted, this is (3
        // * 80 + 10) * 2 = 500.
        const size_t from = (static_cast<size_t>(rect_.row + drawn_) * a_.columns + rect_.col) * 2;
        std::memcpy(row_cells_.data(), &cells_[from], row_cells_.size());
        uint32_t unused[16];
        render_cells_nibbles_styled(row_cells_.data(), 1, style_, font_, lines_.data(), unused);
    }
    return lines_.data() + static_cast<size_t>(y % h) * png_nibble_stride(style_.width());
}

bool animation_apng(AnimationCells& a, const VgaFont& font, std::vector<uint8_t>& out,
                    std::string& error) {
    const long width = static_cast<long>(a.columns) * a.style.glyph_width;
    const long height = static_cast<long>(a.rows) * a.style.line_height();
    // Checked before the sizes are narrowed to int for the encoder.
    if (!image_size_drawn(width, height, 1, error)) return false;
    ApngNibbles apng(static_cast<int>(width), static_cast<int>(height), a.palette,
                     a.style.glyph_width);
    const std::vector<uint8_t>* before = nullptr;
    for (size_t i = 0; i < a.screens.size(); ++i) {
        const CellScreen& s = a.screens[i];
        const uint32_t end = i + 1 < a.screens.size() ? a.screens[i + 1].start_ms : a.end_ms;
        CellRect rect;
        if (!changed_cells(a, before, s.cells, rect)) continue;
        // Leaving the loop still reaches finish(), so the frames added so far make a complete
        // file.
        if (!animation_has_room(a, apng.size(), i)) break;
        RectDrawer d(a, font, s.cells, rect);
        apng.add_frame(rect.col * a.style.glyph_width, rect.row * a.style.line_height(), d.width(),
                       d.height(), end - s.start_ms, [&](int y) { return d.row(y); });
        before = &s.cells;
    }
    return apng.finish(a.plays, out, error);
}
