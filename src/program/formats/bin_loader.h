// BIN: the text screen's memory as it was, character and attribute a cell, in rows whose width
// the SAUCE record gives (TInfo1), 160 when it gives none.
#pragma once

#include "program/formats/loaded_picture.h"
#include "program/formats/sauce_record.h"

#include <cstddef>
#include <cstdint>
#include <string>

constexpr int kBinDefaultWidth = 160;

// data and size are the content before any SAUCE record; sauce is the record or null.
bool load_bin(const uint8_t* data, size_t size, const SauceRecord* sauce, LoadedPicture& out,
              std::string& error);
