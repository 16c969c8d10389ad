// The fonts baked from Debian packages when the project was built (tools/bake-fonts writes
// their definition), in the order of the bake's table.
#pragma once

#include "program/fonts/font_catalogue.h"

extern const CatalogueFont kBakedFonts[];
extern const int kBakedFontCount;
