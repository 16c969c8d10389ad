// The built-in frame picture of the list screen: 80x25 cells of character and attribute.
#pragma once

#include <array>
#include <cstdint>

extern const std::array<uint8_t, 4000> FrameScreen;
