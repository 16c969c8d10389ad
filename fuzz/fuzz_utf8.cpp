// Arbitrary bytes through the UTF-8 decoder and the code page 437 strings: every step consumes
// one to four bytes and the steps cover the input; what is decoded, encoded again, is valid
// UTF-8 and gives the input back exactly when the input was valid; a character the stream
// waits for is never one the whole text would have taken; the code page 437 strings are valid.
#include "pc/runtime/cp437.h"
#include "pc/runtime/utf8.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view s(reinterpret_cast<const char*>(data), size);
    std::string again;
    bool bad = false;
    for (std::size_t i = 0; i < s.size();) {
        const Utf8Char stream = utf8_next(s.substr(i));
        const Utf8Char text = utf8_next_in_text(s.substr(i));
        if (text.length < 1 || text.length > 4 || i + text.length > s.size()) std::abort();
        if (text.kind == Utf8Char::kIncomplete) std::abort();
        if (stream.kind == Utf8Char::kIncomplete) {
            if (text.kind != Utf8Char::kBad || i + 4 <= s.size()) std::abort();
        } else if (stream.kind != text.kind || stream.length != text.length) {
            std::abort();
        }
        if (text.kind == Utf8Char::kChar) {
            if (text.code > 0x10FFFF || (text.code >= 0xD800 && text.code <= 0xDFFF)) std::abort();
            utf8_append(again, text.code);
        } else {
            bad = true;
            utf8_append(again, kReplacementCharacter);
        }
        i += text.length;
    }
    if (utf8_valid(s) == bad) std::abort();
    if (!utf8_valid(again)) std::abort();
    if (!bad && again != s) std::abort();
    std::u32string cps = utf8_decode(s);
    std::string encoded;
    for (char32_t c : cps) utf8_append(encoded, c);
    if (encoded != again) std::abort();
    if (!utf8_valid(cp437_text_utf8(s)) || !utf8_valid(cp437_name_utf8(s))) std::abort();
    return 0;
}
