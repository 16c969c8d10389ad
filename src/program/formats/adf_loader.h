// Artworx ADF: a version byte, a palette of the 64 EGA colours (192 DAC values), an 8x16 font
// of 256 characters (4096 bytes), then cells in rows of 80.
#pragma once

#include "program/formats/loaded_picture.h"
#include "program/formats/sauce_record.h"

#include <cstddef>
#include <cstdint>
#include <string>

bool load_adf(const uint8_t* data, size_t size, const SauceRecord* sauce, LoadedPicture& out,
              std::string& error);
