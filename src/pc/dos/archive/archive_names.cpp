/*
 * Matches a host name against a fixed set of archive endings, and cuts a stored member path into
 * components after bringing it to UTF-8 and to one kind of separator.
 */
#include "pc/dos/archive/archive_names.h"

#include "pc/dos/archive/archive_limits.h"

#include "pc/dos/dos_path.h"
#include "pc/runtime/cp437.h"
#include "pc/runtime/utf8.h"

#include <cstdint>

namespace {

bool ends_with_folded(std::string_view name, std::string_view tail) {
    // The name must be longer than the ending, so a file called just ".ZIP" is no archive.
    return name.size() > tail.size() &&
           dos_name_equal(name.substr(name.size() - tail.size()), tail);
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
    std::string path = utf8_valid(raw) ? std::string(raw) : cp437_name_utf8(raw);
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
        // Folding stops at the root: "C:\ART\..\..\X.ANS" loses its drive, adds ART, drops it,
        // finds nothing to drop for the second "..", and leaves X.ANS.
        if (part == "..") {
            if (!parts.empty()) parts.pop_back();
            continue;
        }
        parts.emplace_back(part);
    }
    return !parts.empty();
}
