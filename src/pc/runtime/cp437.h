// Code page 437: the Unicode character of every byte as the VGA's font shows it
// (00h-1Fh and 7Fh as their glyphs, not as control codes), and the way back.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

extern const std::array<char32_t, 256> kCp437ToUnicode;

// The byte whose glyph is the given character, or -1 when code page 437 has none.
int cp437_from_unicode(char32_t c);
// The character of byte b in UTF-8.
std::string cp437_utf8(uint8_t b);

// Text of the screen in UTF-8: every byte as its glyph, 00h (which the VGA shows blank) as a
// space. For what the console wrote, told to a person.
std::string cp437_text_utf8(std::string_view bytes);
// A name in UTF-8: ASCII as it is, every byte from 80h as its glyph (the names DOS archivers
// wrote).
std::string cp437_name_utf8(std::string_view bytes);
