// The place in the title, made harmless.
#include "frontend/title/place_title.h"

#include "platform/dos/dos_backend.h"

#include <cstdint>
#include <vector>

namespace {

constexpr std::size_t kMaxCharacters = 200;
constexpr char32_t kReplacement = 0xFFFD;

// The code points of the text; every byte that is not part of valid UTF-8 is one U+FFFD.
std::vector<char32_t> decode(std::string_view s) {
    std::vector<char32_t> out;
    std::size_t i = 0;
    while (i < s.size()) {
        const uint8_t b = static_cast<uint8_t>(s[i]);
        const int more = b < 0x80                 ? 0
                         : b >= 0xC2 && b <= 0xDF ? 1
                         : b >= 0xE0 && b <= 0xEF ? 2
                         : b >= 0xF0 && b <= 0xF4 ? 3
                                                  : -1;
        char32_t cp = more == 0 ? b : more == 1 ? b & 0x1F : more == 2 ? b & 0x0F : b & 0x07;
        bool ok = more >= 0 && i + static_cast<std::size_t>(more) < s.size();
        for (int k = 1; ok && k <= more; ++k) {
            const uint8_t c = static_cast<uint8_t>(s[i + k]);
            if ((c & 0xC0) != 0x80) ok = false;
            cp = cp << 6 | (c & 0x3F);
        }
        // Overlong forms, surrogates and code points past U+10FFFF are not UTF-8.
        if (ok && ((more == 2 && cp < 0x800) || (more == 3 && (cp < 0x10000 || cp > 0x10FFFF)) ||
                   (cp >= 0xD800 && cp <= 0xDFFF)))
            ok = false;
        if (!ok) {
            out.push_back(kReplacement);
            ++i;
            continue;
        }
        out.push_back(cp);
        i += static_cast<std::size_t>(more) + 1;
    }
    return out;
}

bool harmful(char32_t c) {
    return c < 0x20 || (c >= 0x7F && c < 0xA0) || (c >= 0x202A && c <= 0x202E) ||
           (c >= 0x2066 && c <= 0x2069) || c == 0x200E || c == 0x200F || c == 0x061C ||
           c == 0x2028 || c == 0x2029;
}

void append_utf8(std::string& out, char32_t c) {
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

// The code points from `from` on, each harmful one as U+FFFD.
void append_harmless(std::string& out, const std::vector<char32_t>& cps, std::size_t from,
                     bool utf8) {
    for (std::size_t i = from; i < cps.size(); ++i) {
        const char32_t c = harmful(cps[i]) ? kReplacement : cps[i];
        if (!utf8)
            out += c < 0x80 ? static_cast<char>(c) : '?';
        else
            append_utf8(out, c);
    }
}

} // namespace

std::string harmless_title_text(std::string_view raw, bool utf8) {
    std::vector<char32_t> cps = decode(raw);
    std::string out;
    std::size_t from = 0;
    if (cps.size() > kMaxCharacters) {
        from = cps.size() - kMaxCharacters;
        out = utf8 ? "\u2026" : "...";
    }
    append_harmless(out, cps, from, utf8);
    return out;
}

std::string harmless_text(std::string_view raw) {
    std::string out;
    append_harmless(out, decode(raw), 0, true);
    return out;
}

std::string place_title(std::string_view host_path, bool utf8) {
    return (utf8 ? "Lumarock \u2014 " : "Lumarock - ") + harmless_title_text(host_path, utf8);
}

bool place_changed(PlaceTracker& t, DosBackend* dos, std::string& host_path) {
    if (!dos) return false;
    const unsigned drive = dos->current_drive();
    std::string dir;
    if (dos->get_current_dir(0, dir) != 0) return false;
    if (t.known && drive == t.drive && dir == t.dir) return false;
    t.known = true;
    t.drive = drive;
    t.dir = std::move(dir);
    std::string path = dos->current_host_path();
    if (path.empty()) return false;
    host_path = std::move(path);
    return true;
}
