// 24-bit colours into the 16 text colours of the DAC: the foreground and background colour of
// every cell turned into attributes and a palette of 16 entries.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

constexpr uint32_t kUnwrittenColour = 0x01000000;

struct ColourFit {
    std::vector<uint8_t> attributes;   // one a cell: background index << 4 | foreground index
    std::array<uint8_t, 48> palette{}; // 16 DAC colours, 6 bits a component
    std::array<uint32_t, 16> rgb{};    // the same entries at 8 bits a component, 0xRRGGBB
    size_t distinct = 0;               // the distinct colours the cells use
    bool exact = true;                 // every colour has an entry of its own
};

// colours holds two 24-bit colours (0xRRGGBB) a cell, the foreground and then the background;
// kUnwrittenColour stands for a cell nothing was written to, which is not counted and takes the
// entry nearest black.
// With at most 16 distinct colours each gets an entry of its own. With more, the 16 used by the
// most cells (foreground and background uses counted alike; ties to the lower colour value) get
// entries and every other colour is shown in the nearest of them by the "redmean" distance, a
// weighted RGB distance that follows the eye better than the plain one. A colour that is one of
// the default palette's (to the DAC's 6 bits) keeps that colour's index where it is free, so a
// picture drawn in the usual 16 colours keeps the attributes it was drawn with.
void fit_colours(const std::vector<uint32_t>& colours, ColourFit& out);
