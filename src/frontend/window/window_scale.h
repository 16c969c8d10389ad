// How the 720×400 frame fills the window: a whole factor k, the image 720k × 540k (the CRT's
// 4:3), centred on black. Across, every pixel is repeated k times; down, the 400 scan lines are
// spread over 540k rows, each row showing the scan line row * 400 / (540k).
#pragma once

#include <cstdint>

constexpr int kAspectHeight = 540; // 720 × 540 is 4:3

struct WindowFit {
    int factor = 1;
    int x = 0, y = 0, width = 720, height = kAspectHeight; // in the window's output pixels
};

// The largest whole factor whose 4:3 image fits width × height (at least 1), centred.
WindowFit window_fit(int width, int height);

// The frame's scan line that row y of the image shows at the given factor.
inline int window_source_line(int y, int factor) {
    return y * 400 / (kAspectHeight * factor);
}

// Spreads the frame's 720×400 pixels down to 720 × 540·factor (rows of pitch_pixels); the
// across factor is left to the renderer's whole-factor stretch.
void window_stretch_rows(const uint32_t* frame, int factor, uint32_t* out, int pitch_pixels);
