// Colour text video memory: 32 KiB at segment B800h, character and attribute bytes.
#pragma once

#include <array>
#include <cstdint>

struct VideoMemory {
    std::array<uint8_t, 32768> bytes{};
};

// Fills the whole 32 KiB with blanks in light grey (0720h), as the BIOS mode set does.
void video_memory_blank(VideoMemory& v);
