// The VGA font's glyphs as baked from fonts-pc and checked in (baked/vga_font_baked.cpp), so
// that a short-lived tool need not start fontconfig and FreeType, and every build draws alike.
#pragma once

#include "host/render/vga_font.h"

void vga_font_baked(VgaFont& font);
