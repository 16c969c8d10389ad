// The drawing programs' formats in the extended view: the loaded bytes handed to the format's
// loader in place of the interpreter, and the picture it gives laid into the render buffer with
// its layout (its width, iCE colours, palette, the file's font and letter spacing).
#pragma once

#include "program/formats/loaded_picture.h"

#include <optional>
#include <string>
#include <string_view>

struct Program;

// The format of a selected file where the profile shows these formats; nothing for .ANS, the
// text files, and every file in the DOS program's view.
std::optional<PictureFormat> view_format(const Program& p, std::string_view name);

// The loaded bytes through the format's loader into the render buffer; false with the loader's
// message in error (nothing placed then).
bool prepare_format(Program& p, PictureFormat format, std::string& error);

// A loaded picture's rows into the render buffer in rows of its layout's width: its first 1000
// columns (the profile's widest) and first 50 000 rows (its last cursor row), fewer where the
// render buffer's bound holds fewer of a wide row. The layout: iCE where the file says non-blink,
// its palette, its font (held in the program's FileFont; left out, with the VGA's in its place,
// where text memory cannot hold a screen of it) in 8-dot letters, else the profile's font in 9;
// for a BIN, what its SAUCE record's flags and font name say over that (as for ANSI pictures).
void place_loaded_picture(Program& p, const LoadedPicture& pic);
