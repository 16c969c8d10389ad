/*
 * Takes DOS paths and names apart as text alone, keeping no state. parse_dos_path yields a drive
 * and parts, which fold_dos_path lays over a base directory and join_dos_path turns back into
 * text. For searches, split_search_spec cuts off the pattern, and make_dos_pattern and
 * dos_pattern_matches compare it with a name as blank-padded 11-character fields.
 */
#include "pc/dos/dos_path.h"

#include "pc/dos/dos_errors.h"

// After false, out may already hold a drive, so use it only after true. "C:\ART\X" gives drive 2,
// absolute, and the parts ART and X; "C:ART" gives the same drive with absolute false.
bool parse_dos_path(std::string_view path, DosPath& out) {
    out = DosPath{};
    if (path.find('\0') != std::string_view::npos) return false;
    if (path.size() >= 2 && path[1] == ':') {
        char letter = dos_upper(path[0]);
        if (letter < 'A' || letter > 'Z') return false;
        out.drive = letter - 'A';
        path.remove_prefix(2);
    }
    if (path.find(':') != std::string_view::npos) return false;
    if (!path.empty() && (path[0] == '\\' || path[0] == '/')) out.absolute = true;
    std::size_t start = 0;
    while (start <= path.size()) {
        std::size_t end = path.find_first_of("\\/", start);
        if (end == std::string_view::npos) end = path.size();
        // Empty components are dropped, so doubled or trailing separators add no part.
        if (end > start) out.parts.emplace_back(path.substr(start, end - start));
        start = end + 1;
    }
    return true;
}

std::vector<std::string> fold_dos_path(const std::vector<std::string>& base,
                                       const std::vector<std::string>& parts) {
    std::vector<std::string> result = base;
    for (const std::string& part : parts) {
        if (part == ".") continue;
        if (part == "..") {
            if (!result.empty()) result.pop_back();
            continue;
        }
        result.push_back(part);
    }
    return result;
}

char dos_upper(char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

std::string dos_upper(std::string_view s) {
    std::string r(s);
    for (char& c : r) c = dos_upper(c);
    return r;
}

bool dos_name_equal(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (dos_upper(a[i]) != dos_upper(b[i])) return false;
    return true;
}

namespace {
// Fills `width` characters of `out` from `part`, "*" turning the rest into "?".
void fill_field(std::string_view part, char* out, std::size_t width, bool wild) {
    std::size_t i = 0;
    for (; i < width && i < part.size(); ++i) {
        if (wild && part[i] == '*') {
            // A star fills only the rest of its own field, and what follows it there is ignored:
            // "A*B.TXT" becomes A, seven "?" and TXT.
            for (; i < width; ++i) out[i] = '?';
            return;
        }
        out[i] = dos_upper(part[i]);
    }
    for (; i < width; ++i) out[i] = ' ';
}

DosPattern to_fields(std::string_view name, bool wild) {
    DosPattern p;
    // Splitting at the first dot would leave "." as eleven blanks, so both directory names are
    // stored whole.
    if (name == "." || name == "..") {
        fill_field(name, p.data(), 11, false);
        return p;
    }
    std::size_t dot = name.find('.');
    fill_field(name.substr(0, dot), p.data(), 8, wild);
    fill_field(dot == std::string_view::npos ? std::string_view() : name.substr(dot + 1),
               p.data() + 8, 3, wild);
    return p;
}
} // namespace

DosPattern make_dos_pattern(std::string_view pattern) {
    return to_fields(pattern, true);
}

// A "?" also accepts a padding blank, so "A*.TXT" finds A.TXT. Wildcards in the name itself are
// not expanded.
bool dos_pattern_matches(const DosPattern& pattern, std::string_view name) {
    DosPattern n = to_fields(name, false);
    for (std::size_t i = 0; i < 11; ++i)
        if (pattern[i] != '?' && pattern[i] != n[i]) return false;
    return true;
}

bool has_wildcards(std::string_view name) {
    return name.find_first_of("*?") != name.npos;
}

bool dos_attr_matches(uint8_t entry_attr, uint8_t mask) {
    constexpr uint8_t kSpecial =
        dos_attr::kHidden | dos_attr::kSystem | dos_attr::kVolume | dos_attr::kSubdirectory;
    // A search for the volume label alone finds nothing else.
    if (mask == dos_attr::kVolume) return (entry_attr & dos_attr::kVolume) != 0;
    // With mask 10h, a hidden directory (12h) leaves 02h and is not found, while a read-only file
    // (01h) leaves 0 and is.
    return (entry_attr & kSpecial & ~mask) == 0;
}

std::string join_dos_path(const std::vector<std::string>& parts) {
    std::string r;
    for (const std::string& p : parts) {
        if (!r.empty()) r += '\\';
        r += p;
    }
    return r;
}

bool split_search_spec(std::string_view filespec, std::string_view& dir,
                       std::string_view& pattern) {
    std::size_t sep = filespec.find_last_of("\\/");
    // The directory keeps its separator or colon: "C:*.*" splits into "C:" and "*.*". Both views
    // point into the text of filespec and must not outlive it.
    std::size_t start = sep != std::string_view::npos                  ? sep + 1
                        : (filespec.size() >= 2 && filespec[1] == ':') ? 2
                                                                       : 0;
    dir = filespec.substr(0, start);
    pattern = filespec.substr(start);
    return !pattern.empty();
}
