// The VGA font's glyphs as rasterised when the project was built, so that a short-lived tool
// need not start fontconfig and FreeType; false when the font was not there to bake.
#pragma once

#include "render/vga_font.h"

bool vga_font_baked(VgaFont& font);
