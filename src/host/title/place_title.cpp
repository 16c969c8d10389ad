// The place in the title, made harmless.
#include "host/title/place_title.h"

#include "pc/dos/dos_backend.h"
#include "pc/runtime/utf8.h"

#include <cstdint>

namespace {

// Counted in code points, not bytes; the ellipsis put before a shortened text comes on top of it.
constexpr std::size_t kMaxCharacters = 200;

// Besides control characters, this catches the marks, embeddings and isolates that reorder text,
// and the line and paragraph separators U+2028 and U+2029.
bool harmful(char32_t c) {
    return c < 0x20 || (c >= 0x7F && c < 0xA0) || (c >= 0x202A && c <= 0x202E) ||
           (c >= 0x2066 && c <= 0x2069) || c == 0x200E || c == 0x200F || c == 0x061C ||
           c == 0x2028 || c == 0x2029;
}

// The code points from `from` on, each harmful one as U+FFFD.
void append_harmless(std::string& out, const std::u32string& cps, std::size_t from, bool utf8) {
    for (std::size_t i = from; i < cps.size(); ++i) {
        const char32_t c = harmful(cps[i]) ? kReplacementCharacter : cps[i];
        // U+FFFD itself lies beyond ASCII, so without UTF-8 a harmful character also ends up as
        // "?".
        if (!utf8)
            out += c < 0x80 ? static_cast<char>(c) : '?';
        else
            utf8_append(out, c);
    }
}

} // namespace

std::string harmless_title_text(std::string_view raw, bool utf8) {
    const std::u32string cps = utf8_decode(raw);
    std::string out;
    std::size_t from = 0;
    if (cps.size() > kMaxCharacters) {
        // With 250 code points, from is 50: the first 50 are dropped and the last 200 kept.
        from = cps.size() - kMaxCharacters;
        out = utf8 ? "\u2026" : "...";
    }
    append_harmless(out, cps, from, utf8);
    return out;
}

std::string harmless_text(std::string_view raw) {
    std::string out;
    append_harmless(out, utf8_decode(raw), 0, true);
    return out;
}

std::string place_title(std::string_view host_path, bool utf8) {
    return (utf8 ? "Lumarock \u2014 " : "Lumarock - ") + harmless_title_text(host_path, utf8);
}

bool place_changed(PlaceTracker& t, DosBackend* dos, std::string& host_path) {
    if (!dos) return false;
    const unsigned drive = dos->current_drive();
    std::string dir;
    // A failure here leaves the tracker as it was, so the next call still compares with the last
    // known place.
    if (dos->get_current_dir(0, dir) != 0) return false;
    if (t.known && drive == t.drive && dir == t.dir) return false;
    // Recorded before the host path is asked for: a directory without one gives false now and is
    // not looked up again until the drive or directory changes.
    t.known = true;
    t.drive = drive;
    t.dir = std::move(dir);
    std::string path = dos->current_host_path();
    if (path.empty()) return false;
    host_path = std::move(path);
    return true;
}
