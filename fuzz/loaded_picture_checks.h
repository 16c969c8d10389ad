// What every format loader promises on any bytes, checked by the loaders' fuzz targets: a
// picture within the bounds whose cells, font and palette are the sizes it states, or an error
// with a message. The bytes are copied to a buffer of their exact size so a read past the end
// is caught.
#pragma once

#include "program/formats/picture_format.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

inline void fuzz_check(bool ok) {
    if (!ok) std::abort();
}

inline void fuzz_load(PictureFormat format, const uint8_t* data, size_t size) {
    auto bytes = std::make_unique<uint8_t[]>(size + (size == 0));
    if (size > 0) std::memcpy(bytes.get(), data, size);
    LoadedPicture pic;
    std::string error;
    if (!load_picture(format, bytes.get(), size, pic, error)) {
        fuzz_check(!error.empty());
        return;
    }
    fuzz_check(pic.format == format);
    fuzz_check(pic.width >= 1 && pic.width <= kMaxPictureWidth);
    fuzz_check(pic.height >= 1 && pic.height <= kMaxPictureHeight);
    fuzz_check(pic.cells.size() == static_cast<size_t>(pic.width) * pic.height * 2);
    fuzz_check(pic.cells.size() / 2 <= kMaxPictureCells);
    if (pic.has_font) {
        fuzz_check(pic.font_chars == kFontChars || pic.font_chars == kFontCharsWide);
        fuzz_check(pic.font_height >= 1 && pic.font_height <= kMaxFontHeight);
        fuzz_check(pic.font.size() == static_cast<size_t>(pic.font_chars) * pic.font_height);
    }
    for (uint8_t v : pic.palette) fuzz_check(v < 64);
}
