// Escaping for JSON strings: the quote, the backslash and the control characters; everything
// else passes as UTF-8.
#include "json_text.h"

#include "pc/runtime/cp437.h"
#include "pc/runtime/utf8.h"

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
        const Utf8Char c = utf8_next_in_text(std::string_view(bytes).substr(i));
        if (c.kind == Utf8Char::kChar)
            append_escaped(out, c.code, bytes.substr(i, c.length));
        else
            utf8_append(out, kReplacementCharacter);
        i += c.length;
    }
    return out + "\"";
}
