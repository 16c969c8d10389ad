// The window's icon: the desktop icon drawn at build time (tools/bake-icon), ARGB pixels a row
// after another, alpha the cover of each pixel.
#pragma once

#include <cstdint>

constexpr int kWindowIconSize = 64;
extern const uint32_t kWindowIcon[kWindowIconSize * kWindowIconSize];
