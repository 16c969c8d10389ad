// XBin (.XB): an 11-byte header ("XBIN" 1Ah, width, height, font height, flags), then as the
// flags say a palette of 16 DAC colours, a font of 256 or 512 characters, and the cells, raw or
// in runs.
#pragma once

#include "program/formats/loaded_picture.h"
#include "program/formats/sauce_record.h"

#include <cstddef>
#include <cstdint>
#include <string>

// The header's flags.
constexpr uint8_t kXbinPalette = 0x01;
constexpr uint8_t kXbinFont = 0x02;
constexpr uint8_t kXbinCompress = 0x04;
constexpr uint8_t kXbinNonBlink = 0x08;
constexpr uint8_t kXbin512Chars = 0x10;

// data and size are the content before any SAUCE record (the XBin ignores the record).
bool load_xbin(const uint8_t* data, size_t size, const SauceRecord* sauce, LoadedPicture& out,
               std::string& error);
