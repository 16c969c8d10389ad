// What the loaders share: the size checks of a picture of fixed width, the blank cell, and a
// grid of 80 columns that grows down as a stream of characters writes it.
#pragma once

#include "program/formats/loaded_picture.h"

#include <string>

// The cell that stands where a file writes nothing: a space in light grey on black.
constexpr uint8_t kBlankChar = 0x20;
constexpr uint8_t kBlankAttr = 0x07;

// The columns of the formats that have no width of their own (ADF, TundraDraw, PCBoard).
constexpr int kStreamColumns = 80;

// Sizes out for `count` cells in rows of `width`, the last row filled up with blanks; false with
// a message when the width is 0 or beyond the bound, there are no cells, or too many.
bool size_rows(int width, size_t count, LoadedPicture& out, std::string& error);

// Makes row y of a picture of `width` columns exist (blank), growing the height; false beyond
// the bound.
bool grow_to_row(LoadedPicture& out, int y, std::string& error, int width = kStreamColumns);
