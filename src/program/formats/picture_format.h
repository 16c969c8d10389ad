// Which format a file is in, by its name's extension in any case, and the one entry that loads
// a file's bytes in it: the SAUCE record split off, then the format's loader.
#pragma once

#include "program/formats/colour_fit.h"
#include "program/formats/loaded_picture.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

// The drawing programs' formats' extensions, in the order of PictureFormat: BIN, XBin, Artworx
// ADF, iCEDraw, TundraDraw, PCBoard (the list takes them as pictures in the extended view).
constexpr std::array<std::string_view, 6> kFormatExtensions = {".BIN", ".XB",  ".ADF",
                                                               ".IDF", ".TND", ".PCB"};

// .BIN .XB .ADF .IDF .TND .PCB; nothing for any other name.
std::optional<PictureFormat> picture_format_of(std::string_view name);

// Loads the whole file's bytes as the format says; false with a message in error. fit, when
// given, tells of a TundraDraw file's colours.
bool load_picture(PictureFormat format, const uint8_t* data, size_t size, LoadedPicture& out,
                  std::string& error, ColourFit* fit = nullptr);
