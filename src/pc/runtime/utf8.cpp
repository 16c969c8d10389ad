// UTF-8: the decoder with its one rule for bad input, and the encoder.
#include "pc/runtime/utf8.h"

#include <cstdint>

namespace {

// The bytes of a character by its first byte, and the range its second byte must lie in
// (narrower after E0h, EDh, F0h and F4h: that keeps out overlong forms, surrogates and code
// points past U+10FFFF); 0 for a byte that begins none.
struct Lead {
    std::size_t length;
    uint8_t low, high;
};

Lead lead_of(uint8_t b) {
    if (b < 0x80) return {1, 0, 0};
    if (b >= 0xC2 && b <= 0xDF) return {2, 0x80, 0xBF};
    if (b == 0xE0) return {3, 0xA0, 0xBF};
    if (b == 0xED) return {3, 0x80, 0x9F};
    if (b >= 0xE1 && b <= 0xEF) return {3, 0x80, 0xBF};
    if (b == 0xF0) return {4, 0x90, 0xBF};
    if (b >= 0xF1 && b <= 0xF3) return {4, 0x80, 0xBF};
    if (b == 0xF4) return {4, 0x80, 0x8F};
    return {0, 0, 0};
}

} // namespace

Utf8Char utf8_next(std::string_view s) {
    const auto byte = [&](std::size_t i) { return static_cast<uint8_t>(s[i]); };
    const uint8_t first = byte(0);
    const Lead lead = lead_of(first);
    if (lead.length == 0) return {};
    if (lead.length == 1) return {Utf8Char::kChar, first, 1};
    char32_t code = first & (0x7F >> lead.length);
    for (std::size_t i = 1; i < lead.length; ++i) {
        if (i >= s.size()) return {Utf8Char::kIncomplete, 0, 1};
        const uint8_t b = byte(i);
        const uint8_t low = i == 1 ? lead.low : 0x80, high = i == 1 ? lead.high : 0xBF;
        if (b < low || b > high) return {};
        code = code << 6 | (b & 0x3F);
    }
    return {Utf8Char::kChar, code, lead.length};
}

Utf8Char utf8_next_in_text(std::string_view s) {
    Utf8Char c = utf8_next(s);
    if (c.kind == Utf8Char::kIncomplete) c = {};
    return c;
}

bool utf8_valid(std::string_view s) {
    for (std::size_t i = 0; i < s.size();) {
        const Utf8Char c = utf8_next(s.substr(i));
        if (c.kind != Utf8Char::kChar) return false;
        i += c.length;
    }
    return true;
}

std::u32string utf8_decode(std::string_view s) {
    std::u32string out;
    for (std::size_t i = 0; i < s.size();) {
        const Utf8Char c = utf8_next_in_text(s.substr(i));
        out.push_back(c.kind == Utf8Char::kChar ? c.code : kReplacementCharacter);
        i += c.length;
    }
    return out;
}

void utf8_append(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | c >> 6);
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | c >> 12);
        out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | c >> 18);
        out += static_cast<char>(0x80 | (c >> 12 & 0x3F));
        out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}
