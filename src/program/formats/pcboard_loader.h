// PCBoard (.PCB): text in rows of 80 with PCBoard's codes: @X and two hex digits (background,
// foreground) for the colour, @CLS@ to clear the screen, @POS:n@ to move to column n.
#pragma once

#include "program/formats/loaded_picture.h"
#include "program/formats/sauce_record.h"

#include <cstddef>
#include <cstdint>
#include <string>

bool load_pcboard(const uint8_t* data, size_t size, const SauceRecord* sauce, LoadedPicture& out,
                  std::string& error);
