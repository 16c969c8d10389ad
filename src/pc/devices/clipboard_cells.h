// What a program puts on the clipboard through this PC's clipboard service (interrupt 2Fh,
// AX=1703h with the cells format): a picture's text-mode cells with the colours and characters
// they show, which the frontend writes out as text for the host's clipboard.
#pragma once

#include <cstddef>
#include <cstdint>

struct ClipboardCells {
    const uint8_t* cells = nullptr; // rows of `width` cells (character, attribute), `stride` apart
    int width = 80, height = 0;
    std::size_t stride = 160;
    uint32_t palette[16] = {};         // 0xRRGGBB
    bool ice = false;                  // attribute bit 7 a bright background rather than blink
    bool wide_font = false;            // 512 characters: bit 3 chooses the set
    const char32_t* unicode = nullptr; // each byte's character; null for code page 437
};

// How a copy went.
enum class ClipboardResult : uint8_t {
    Copied,   // handed to the clipboard (`bytes` of text)
    NotHere,  // this frontend, or its terminal, has no clipboard that takes it
    TooLarge, // more text than the clipboard takes
    Refused,  // the clipboard did not take it
};

// The clipboard formats of interrupt 2Fh AX=1703h (DX): the cells above, this PC's own.
constexpr uint16_t kClipboardCellsFormat = 0x4C52;
// The most text a copy hands on.
constexpr std::size_t kClipboardLargest = std::size_t{8} << 20;
