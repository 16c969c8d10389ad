// The 24-bit colours of a picture's cells in the extended view: a side table beside the render
// buffer, made when a picture first sets such a colour, that says for each cell which of the
// picture's colours its foreground and background are, or that its attribute gives them.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

// A cell's entry: the foreground's colour number in the low 16 bits, the background's in the
// high 16; number 0 stands for the colour of the cell's attribute.
constexpr uint16_t kAttributeColour = 0;
// Colour numbers 1 to 16 are the VGA's 16 text colours, so that a picture with more distinct
// colours than the table holds still finds a near one among them.
constexpr uint16_t kVgaColours = 16;
constexpr uint32_t kMostColours = 0xFFFF;

struct CellColours {
    bool used = false;            // a 24-bit colour was set in this picture
    std::vector<uint32_t> cells;  // one a render buffer cell; grows with the cells written
    std::vector<uint32_t> colour; // colour number to 0xRRGGBB; [0] unused
    std::unordered_map<uint32_t, uint16_t> number;
    uint16_t foreground = kAttributeColour; // what the next written cell takes
    uint16_t background = kAttributeColour;
};

// 0xRRGGBB of the VGA's text colour 0-15 as mode 3's DAC shows it.
uint32_t vga_colour(int pc_colour);

// The table emptied for the next picture, nothing allocated.
void reset_cell_colours(CellColours& t);

// The colour number of 0xRRGGBB, the table started if it was not. Past kMostColours distinct
// colours a new one takes the nearest of the VGA's 16.
uint16_t colour_number(CellColours& t, uint32_t rgb);

// The current colours recorded for render buffer cell `cell`, below `most_cells`; a cell beyond
// is dropped as the render buffer drops it.
void record_cell_colours(CellColours& t, uint32_t cell, uint32_t most_cells);
