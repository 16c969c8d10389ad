// UTF-8, once for everything that reads text from outside (host and archive names, the title,
// terminal input, the tools' reports): one decoder with one rule for bad input, and the encoder.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

constexpr char32_t kReplacementCharacter = 0xFFFD;

struct Utf8Char {
    enum Kind { kChar, kBad, kIncomplete };
    Kind kind = kBad;
    char32_t code = 0;      // kChar: the code point
    std::size_t length = 1; // kChar: its bytes; kBad: the one byte that is bad
};

// The character at the front of s (not empty). Well-formed is UTF-8's own rule: the shortest
// form, no surrogate, nothing past U+10FFFF. A byte that does not begin a well-formed character
// is bad alone: it stands for one replacement, and decoding goes on at the next byte.
// kIncomplete: s ends within what may still become a well-formed character; a reader of a
// stream waits for more, a reader of a whole text takes the first byte as bad.
Utf8Char utf8_next(std::string_view s);

// The next character of a whole text: as utf8_next, an incomplete end bad.
Utf8Char utf8_next_in_text(std::string_view s);

// Whether s is well-formed UTF-8 throughout.
bool utf8_valid(std::string_view s);

// The code points of s, each bad byte (and an incomplete end, byte by byte) as U+FFFD.
std::u32string utf8_decode(std::string_view s);

// Appends c (at most U+10FFFF) in UTF-8.
void utf8_append(std::string& out, char32_t c);
