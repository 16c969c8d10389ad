/*
 * Turns raw character and attribute pairs into a LoadedPicture: the width comes from the SAUCE
 * record or the default, size_rows checks it and makes the grid, and the cells are copied in.
 */
#include "program/formats/bin_loader.h"

#include "program/formats/cell_grid.h"
#include "program/formats/picture_bytes.h"

#include <cstring>

bool load_bin(const uint8_t* data, size_t size, const SauceRecord* sauce, LoadedPicture& out,
              std::string& error) {
    out = LoadedPicture{};
    out.format = PictureFormat::Bin;
    const uint16_t stated = sauce ? sauce_bin_width(*sauce) : 0;
    const int width = stated != 0 ? stated : kBinDefaultWidth;
    // An odd last byte is a character without its attribute: it is left out.
    const size_t count = size / 2;
    if (!size_rows(width, count, out, error)) return false;
    // Must follow size_rows, which gives `cells` room for at least `count` pairs.
    std::memcpy(out.cells.data(), data, count * 2);
    out.non_blink = sauce && sauce_ice(*sauce);
    if (sauce) {
        out.has_sauce = true;
        out.sauce = *sauce;
    }
    return true;
}
