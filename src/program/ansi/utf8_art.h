// Art written in UTF-8 (by drawing programs that save Unicode): the rule that takes a picture's
// bytes as UTF-8 rather than code page 437, and the cell a character of it is drawn as.
#pragma once

#include <cstddef>
#include <cstdint>

// Whether the art is taken as UTF-8: it holds at least one well-formed character of two bytes
// or more, and at most one byte that is not well-formed for every hundred of them. Code page
// 437 art always fails this: its block and line characters make far more bad bytes than pairs
// that happen to be well-formed.
bool art_is_utf8(const uint8_t* art, size_t size);

// The code page 437 byte whose glyph is the character, or '?' where the code page has none.
uint8_t utf8_art_cell(char32_t c);
