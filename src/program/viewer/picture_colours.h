// A picture's 24-bit colours fitted into the 16 text colours of the DAC, in the extended view:
// the attributes of the render buffer rewritten to the fitted entries and the layout given the
// palette the view loads while the picture is shown.
#pragma once

#include <cstdint>
#include <vector>

struct Program;

// The colours of the cells shown, two a cell (the foreground, then the background, 0xRRGGBB):
// each the VGA colour of its attribute or its 24-bit colour. A cell nothing was written to has
// kUnwrittenColour for both; where `visible_only`, so has a part its glyph does not show (the
// foreground of a blank, the background of a full block). Empty when no cell took a 24-bit
// colour.
std::vector<uint32_t> picture_cell_colours(const Program& p, bool visible_only);

// After the interpretation: nothing when no cell took a 24-bit colour. Otherwise every colour
// on screen (each cell's visible foreground and background: the VGA colour of its attribute or
// its 24-bit colour) is counted; with at most 16 each is shown exactly, with more the 16 used
// by the most cells are and every other takes the nearest of them (the colour fit of the
// formats). Entry 0, which the screen beyond the picture shows, is black or the colour nearest
// it; backgrounds go into entries 0-7 where at most 8 are used, so that blink keeps its bit.
// More than 8 backgrounds turn iCE on for the picture, and blink is then not shown.
void fit_picture_colours(Program& p);
