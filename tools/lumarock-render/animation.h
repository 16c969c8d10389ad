// Animations of pictures (--to apng, --to gif): the screens a picture shows over time, each with
// how long it stays. With --baud the playback's screens as the bytes arrive at that line speed,
// as a terminal of the picture's width shows them; without, a picture whose cells blink as the
// loop of the VGA's two blink phases. Bounded in frames and in bytes; the bound said.
#pragma once

#include "picture_prep.h"
#include "render_options.h"

#include "host/render/rgb_renderer.h"
#include "program/formats/colour_fit.h"
#include "program/formats/loaded_picture.h"

#include <cstdint>
#include <string>
#include <vector>

// The most frames an animation holds, and the most bytes it takes.
constexpr int kMaxAnimationFrames = 10000;
constexpr size_t kMaxAnimationBytes = size_t{256} << 20;

struct CellScreen {
    std::vector<uint8_t> cells; // rows of `columns` cells, character then attribute
    uint32_t start_ms = 0;      // when it is first shown
};

struct AnimationCells {
    int columns = 80, rows = 25;
    CellStyle style;
    uint32_t palette[16] = {};
    CatalogueFont file_font{}; // a font the picture file brings, which style.font then names
    std::vector<CellScreen> screens;
    uint32_t end_ms = 0; // when the last screen ends
    uint32_t plays = 0;  // 0: for ever (the blink loop); 1: once (a playback)
    std::string note;    // what was left out, and why
};

// The screens of an ANSI picture (its bytes; `pic` as prepared without a line speed) and of a
// picture in a drawing program's format (its blink loop); false with a message.
bool ansi_animation(const RenderOptions& o, const std::string& bytes, const PreparedPicture& pic,
                    AnimationCells& out, std::string& error);
bool format_animation(const RenderOptions& o, const LoadedPicture& pic, const ColourFit& fit,
                      AnimationCells& out, std::string& error);

// The animation as an APNG (through the PNG room's encoder) or a GIF (giflib): the first frame
// whole, each later one the rectangle of cells that changed. A bound reached is added to the
// note; false with a message.
bool animation_apng(AnimationCells& a, const VgaFont& font, std::vector<uint8_t>& out,
                    std::string& error);
bool animation_gif(AnimationCells& a, const VgaFont& font, std::vector<uint8_t>& out,
                   std::string& error);

// Whether an encoder that has written `bytes` may add frame `index` (from 0); the bound, once
// reached, is added to the note.
bool animation_has_room(AnimationCells& a, size_t bytes, size_t index);

// The rectangle of cells in which two screens differ; false when they are the same.
struct CellRect {
    int col = 0, row = 0, columns = 0, rows = 0;
};
bool changed_cells(const AnimationCells& a, const std::vector<uint8_t>* before,
                   const std::vector<uint8_t>& now, CellRect& rect);

// Draws the cells of a rectangle of a screen as 4-bit rows, a cell row at a time: row(y) for y
// from 0 to the rectangle's height in scan lines, in order.
class RectDrawer {
  public:
    RectDrawer(const AnimationCells& a, const VgaFont& font, const std::vector<uint8_t>& cells,
               const CellRect& rect);
    const uint8_t* row(int y);
    int width() const { return style_.width(); }
    int height() const { return rect_.rows * style_.line_height(); }

  private:
    const AnimationCells& a_;
    const VgaFont& font_;
    const std::vector<uint8_t>& cells_;
    CellRect rect_;
    CellStyle style_;
    std::vector<uint8_t> row_cells_, lines_;
    int drawn_ = -1;
};
