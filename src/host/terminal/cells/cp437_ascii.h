// Code page 437 in plain ASCII, for a terminal whose locale is not UTF-8: each glyph as the
// printable ASCII character nearest to it in look (box lines as + - | =, shades and blocks as
// . : # and half blocks, accented letters as their letters), so no byte above 7Eh goes out.
#pragma once

#include <cstdint>

char cp437_ascii(uint8_t b);
