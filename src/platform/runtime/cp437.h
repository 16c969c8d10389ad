// Code page 437: the Unicode character of every byte as the VGA's font shows it
// (00h-1Fh and 7Fh as their glyphs, not as control codes), and the way back.
#pragma once

#include <array>
#include <cstdint>
#include <string>

extern const std::array<char32_t, 256> kCp437ToUnicode;

// The byte whose glyph is the given character, or -1 when code page 437 has none.
int cp437_from_unicode(char32_t c);
// The character of byte b in UTF-8.
std::string cp437_utf8(uint8_t b);
