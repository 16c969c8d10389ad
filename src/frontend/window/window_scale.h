// How the 720×400 frame fills the window: the 4:3 picture of the CRT (720 × 540 at factor 1) as
// large as the window holds, centred on black. Where a whole factor k gives that size (to within
// kWholeSlack), the frame is drawn at k: across, every pixel k times; down, the 400 scan lines
// spread over 540k rows, each row showing the scan line row * 400 / (540k). Otherwise it is drawn
// so at the next whole factor up, which stays sharp, and that image is reduced smoothly to the
// size that fits.
#pragma once

#include <cstdint>

constexpr int kAspectHeight = 540; // 720 × 540 is 4:3

// A whole factor is taken when its picture falls short of the largest by at most this share
// (in thousandths of the width): a border of a few pixels rather than a softened image.
constexpr int kWholeSlack = 30;

struct WindowFit {
    int factor = 1; // the whole factor the frame is drawn at: 720·factor × 540·factor
    int x = 0, y = 0, width = 720, height = kAspectHeight; // where it shows, in output pixels
    // Whether the image at the whole factor is reduced to width × height.
    bool reduced() const { return width != 720 * factor || height != kAspectHeight * factor; }
};

// The fit of the picture in an output of width × height pixels.
WindowFit window_fit(int width, int height);

// The largest whole factor whose picture fits width × height, at least 1: the window's first size.
int window_whole_factor(int width, int height);

// The frame's scan line that row y of the image shows at the given factor.
inline int window_source_line(int y, int factor) {
    return y * 400 / (kAspectHeight * factor);
}

// Spreads the frame's 720×400 pixels (width × 400: 640 with 8-dot characters) down to
// width × 540·factor (rows of pitch_pixels); the across factor is left to the renderer's stretch
// to the 4:3 picture.
void window_stretch_rows(const uint32_t* frame, int factor, uint32_t* out, int pitch_pixels,
                         int width = 720);
