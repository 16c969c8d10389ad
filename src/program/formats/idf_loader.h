// iCEDraw IDF: a 12-byte header (04h "1.4", then x1, y1, x2, y2 as 16-bit words), cells with
// runs, and at the file's end an 8x16 font of 256 characters (4096 bytes) and 16 DAC colours.
#pragma once

#include "program/formats/loaded_picture.h"
#include "program/formats/sauce_record.h"

#include <cstddef>
#include <cstdint>
#include <string>

bool load_idf(const uint8_t* data, size_t size, const SauceRecord* sauce, LoadedPicture& out,
              std::string& error);
