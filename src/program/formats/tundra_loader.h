// TundraDraw TND: a byte 24 and "TUNDRA24", then characters in rows of 80 among commands in
// 24-bit colour: 1 moves the cursor, 2 sets the foreground, 4 the background, 6 both.
#pragma once

#include "program/formats/colour_fit.h"
#include "program/formats/loaded_picture.h"
#include "program/formats/sauce_record.h"

#include <cstddef>
#include <cstdint>
#include <string>

// Loads the cells and fits their colours into the palette (fit_colours); fit, when given, tells
// how many colours there were and whether each kept its own entry.
bool load_tundra(const uint8_t* data, size_t size, const SauceRecord* sauce, LoadedPicture& out,
                 std::string& error, ColourFit* fit = nullptr);
