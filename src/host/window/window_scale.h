// How the 720×400 image of a frame fills the window: the screen's 4:3 fit (render/screen_fit.h),
// and the spreading of the 400 scan lines over 540k rows at the whole factor k, each row showing
// the scan line row * 400 / (540k).
#pragma once

#include "host/render/screen_fit.h"

#include <cstdint>

using WindowFit = ScreenFit;

// The fit of the picture in an output of width × height pixels.
inline WindowFit window_fit(int width, int height) {
    return screen_fit(width, height);
}

// The largest whole factor whose picture fits width × height, at least 1: the window's first size.
int window_whole_factor(int width, int height);

// The frame's scan line that row y of the image shows at the given factor.
inline int window_source_line(int y, int factor) {
    return y * 400 / (kAspectHeight * factor);
}

// Spreads the 720×400 pixels of a frame down to 720 × 540·factor (rows of pitch_pixels); the
// across factor is left to the renderer's whole-factor stretch.
// A frame of 8-dot characters is 640 pixels wide: width says how wide.
void window_stretch_rows(const uint32_t* pixels, int factor, uint32_t* out, int pitch_pixels,
                         int width = 720);
