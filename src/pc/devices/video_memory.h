// Colour text video memory, character and attribute bytes: the 128 KiB of planes 0 and 1 (64K
// cells). The CPU sees its first 32 KiB at segment B800h in mode 3, and all of it at A000h once
// the graphics controller selects memory map 00 (see graphics_controller.h).
#pragma once

#include <array>
#include <cstdint>

struct VideoMemory {
    std::array<uint8_t, 131072> bytes{};
};

// Fills the whole memory with blanks in light grey (0720h), as the BIOS mode set does.
void video_memory_blank(VideoMemory& v);
