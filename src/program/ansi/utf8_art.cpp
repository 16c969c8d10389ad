// The UTF-8 art rule: well-formed characters counted against bad bytes.
#include "program/ansi/utf8_art.h"

#include "pc/runtime/cp437.h"
#include "pc/runtime/utf8.h"

#include <string_view>

namespace {

constexpr size_t kCharactersABadByte = 100;

} // namespace

bool art_is_utf8(const uint8_t* art, size_t size) {
    const std::string_view s(reinterpret_cast<const char*>(art), size);
    size_t wide = 0, bad = 0;
    for (size_t i = 0; i < s.size();) {
        if (static_cast<uint8_t>(s[i]) < 0x80) {
            ++i;
            continue;
        }
        const Utf8Char c = utf8_next_in_text(s.substr(i));
        if (c.kind == Utf8Char::kChar) {
            ++wide;
        } else {
            ++bad;
        }
        i += c.length;
    }
    return wide > 0 && bad * kCharactersABadByte <= wide;
}

uint8_t utf8_art_cell(char32_t c) {
    const int b = cp437_from_unicode(c);
    return b < 0 ? '?' : static_cast<uint8_t>(b);
}
