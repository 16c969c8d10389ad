// The screen's pixels at the size a fit shows them, for a frontend that cannot scale them itself
// as the window does: sharp at the fit's whole factor (the frame's scan lines spread over 540k
// rows, each row showing scan line row * 400 / (540k), and its columns repeated across 720k),
// then, where the fit is smaller, reduced smoothly (bilinear, texel centres to texel centres, as
// a linear texture filter reduces it).
#pragma once

#include "host/render/screen_fit.h"

#include <cstdint>
#include <vector>

// frame: 400 scan lines of frame_width pixels (720, or 640 for 8-dot characters) of XRGB; out:
// fit.width × fit.height of XRGB.
void scale_screen(const uint32_t* frame, int frame_width, const ScreenFit& fit,
                  std::vector<uint32_t>& out);
