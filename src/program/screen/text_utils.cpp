// String operations on length-prefixed strings.
#include "program/screen/text_utils.h"

PString upcase_cp437(const PString& text) {
    PString out = text;
    for (std::size_t i = 0; i < out.size(); ++i) {
        uint8_t c = out[i];
        if (c >= 0x61 && c <= 0x7A) c = static_cast<uint8_t>(c - 0x20);
        // In code page 437 the capitals of ö, ä and ü lie at no common distance (94h to 99h, but
        // 84h to 8Eh), so each has its own test.
        if (c == 0x94) c = 0x99;
        if (c == 0x84) c = 0x8E;
        if (c == 0x81) c = 0x9A;
        out[i] = c;
    }
    return out;
}

// Text already at or over the width comes back whole, not cut.
PString pad_right(const PString& text, uint8_t fill, uint8_t width) {
    PString out = text;
    while (out.size() < width) out.push_back(fill);
    return out;
}

PString repeat_char(uint8_t n, uint8_t c) {
    PString out;
    for (int i = 0; i < n; ++i) out.push_back(c);
    return out;
}

void trim_right(PString& text) {
    while (text.len > 0 && text[text.len - 1] == 0x20) --text.len;
}
