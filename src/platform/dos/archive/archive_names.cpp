#include "platform/dos/archive/archive_names.h"

#include "platform/dos/archive/archive_limits.h"

#include "platform/dos/dos_path.h"
#include "platform/runtime/cp437.h"

#include <cstdint>

namespace {

bool ends_with_folded(std::string_view name, std::string_view tail) {
    return name.size() > tail.size() &&
           dos_name_equal(name.substr(name.size() - tail.size()), tail);
}

bool valid_utf8(std::string_view s) {
    for (std::size_t i = 0; i < s.size();) {
        auto c = static_cast<uint8_t>(s[i]);
        std::size_t n = c < 0x80             ? 1
                        : (c & 0xE0) == 0xC0 ? 2
                        : (c & 0xF0) == 0xE0 ? 3
                        : (c & 0xF8) == 0xF0 ? 4
                                             : 0;
        if (n == 0 || (n == 2 && c < 0xC2) || i + n > s.size()) return false;
        for (std::size_t k = 1; k < n; ++k)
            if ((static_cast<uint8_t>(s[i + k]) & 0xC0) != 0x80) return false;
        i += n;
    }
    return true;
}

std::string cp437_to_utf8(std::string_view s) {
    std::string out;
    for (char c : s) {
        auto b = static_cast<uint8_t>(c);
        if (b < 0x80)
            out += c;
        else
            out += cp437_utf8(b);
    }
    return out;
}

} // namespace

bool is_archive_name(std::string_view name) {
    for (std::string_view ext :
         {".ZIP", ".LZH", ".LHA", ".RAR", ".7Z", ".TAR", ".TGZ", ".TAR.GZ", ".TAR.BZ2", ".TAR.XZ"})
        if (ends_with_folded(name, ext)) return true;
    return false;
}

bool member_path_parts(std::string_view raw, std::vector<std::string>& parts) {
    parts.clear();
    if (raw.empty() || raw.size() > archive_limit::kPathBytes || raw.find('\0') != raw.npos)
        return false;
    std::string path = valid_utf8(raw) ? std::string(raw) : cp437_to_utf8(raw);
    for (char& c : path)
        if (c == '\\') c = '/';
    std::string_view rest = path;
    if (rest.size() >= 2 && rest[1] == ':' &&
        ((rest[0] >= 'A' && rest[0] <= 'Z') || (rest[0] >= 'a' && rest[0] <= 'z')))
        rest.remove_prefix(2);
    std::size_t start = 0;
    while (start <= rest.size()) {
        std::size_t end = rest.find('/', start);
        if (end == rest.npos) end = rest.size();
        std::string_view part = rest.substr(start, end - start);
        start = end + 1;
        if (part.empty() || part == ".") continue;
        if (part == "..") {
            if (!parts.empty()) parts.pop_back();
            continue;
        }
        parts.emplace_back(part);
    }
    return !parts.empty();
}
