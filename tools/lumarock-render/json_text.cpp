// Escaping for JSON strings: the quote, the backslash and the control characters; everything
// else passes as UTF-8.
#include "json_text.h"

#include "platform/runtime/cp437.h"

#include <cstdint>
#include <cstdio>

namespace {

void append_escaped(std::string& out, char32_t c, const std::string& utf8) {
    switch (c) {
        case '"': out += "\\\""; return;
        case '\\': out += "\\\\"; return;
        case '\b': out += "\\b"; return;
        case '\f': out += "\\f"; return;
        case '\n': out += "\\n"; return;
        case '\r': out += "\\r"; return;
        case '\t': out += "\\t"; return;
        default: break;
    }
    if (c < 0x20 || c == 0x7F) {
        char hex[16];
        std::snprintf(hex, sizeof hex, "\\u%04X", static_cast<unsigned>(c));
        out += hex;
        return;
    }
    out += utf8;
}

// The length of the valid UTF-8 sequence at s[i] (and its character), or 0.
size_t utf8_sequence(const std::string& s, size_t i, char32_t& c) {
    const auto b = [&](size_t k) { return static_cast<uint8_t>(s[k]); };
    const uint8_t lead = b(i);
    size_t n = lead < 0x80         ? 1
               : (lead >> 5) == 6  ? 2
               : (lead >> 4) == 14 ? 3
               : (lead >> 3) == 30 ? 4
                                   : 0;
    if (n == 0 || i + n > s.size()) return 0;
    c = n == 1 ? lead : lead & (0x7F >> n);
    for (size_t k = 1; k < n; ++k) {
        if ((b(i + k) & 0xC0) != 0x80) return 0;
        c = c << 6 | (b(i + k) & 0x3F);
    }
    static constexpr char32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
    if (c < kLeast[n] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return 0;
    return n;
}

} // namespace

std::string json_cp437(const std::string& bytes) {
    std::string out = "\"";
    for (char ch : bytes) {
        const uint8_t b = static_cast<uint8_t>(ch);
        append_escaped(out, kCp437ToUnicode[b], cp437_utf8(b));
    }
    return out + "\"";
}

std::string json_host_text(const std::string& bytes) {
    std::string out = "\"";
    for (size_t i = 0; i < bytes.size();) {
        char32_t c = 0;
        const size_t n = utf8_sequence(bytes, i, c);
        if (n == 0) {
            out += "\xEF\xBF\xBD";
            ++i;
            continue;
        }
        append_escaped(out, c, bytes.substr(i, n));
        i += n;
    }
    return out + "\"";
}
