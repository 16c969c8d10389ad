/*
 * Turns stored search results into long-name find data. keep_long_matches thins a search's results
 * in place by pattern and required attributes, and fill_find_data writes one result as a record.
 * Both convert the stored UTF-8 name through long_name_cp437, so a pattern is compared with the
 * same code page 437 bytes that the caller is given.
 */
#include "pc/dos/dos_long_names.h"

#include "pc/dos/dos_tables.h"
#include "pc/runtime/cp437.h"
#include "pc/runtime/utf8.h"

#include <algorithm>

namespace {

constexpr std::size_t kLongNameBytes = 255;
// 100 ns intervals from 1 January 1601 to 1 January 1970.
constexpr int64_t kFileTimeAt1970 = 116444736000000000;
constexpr int64_t kFileTimePerSecond = 10000000;

char fold(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// Glob matching with "*" and "?", iterative with one point to come back to.
bool glob(std::string_view pattern, std::string_view name) {
    std::size_t p = 0, n = 0, star = std::string_view::npos, resume = 0;
    while (n < name.size()) {
        if (p < pattern.size() && (pattern[p] == '?' || fold(pattern[p]) == fold(name[n]))) {
            ++p;
            ++n;
        } else if (p < pattern.size() && pattern[p] == '*') {
            star = p++;
            resume = n;
        } else if (star != std::string_view::npos) {
            // After a mismatch the latest star takes one more character and the pattern restarts
            // just behind it. With "*AB" against "AAB", the B fails on the second A, the star
            // swallows the first A, and "AB" then matches.
            p = star + 1;
            n = ++resume;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*') ++p;
    return p == pattern.size();
}

bool matches(std::string_view pattern, std::string_view name) {
    if (glob(pattern, name)) return true;
    // "NAME.*" also finds NAME itself, and "*.*" everything.
    if (pattern.size() >= 2 && pattern.substr(pattern.size() - 2) == ".*" &&
        name.find('.') == std::string_view::npos)
        return glob(pattern.substr(0, pattern.size() - 2), name);
    return false;
}

uint64_t file_time(int64_t unix_seconds, uint16_t date, uint16_t time, uint16_t format) {
    if (format == long_find::kDosDateTime) return (uint32_t{date} << 16) | time;
    int64_t t = kFileTimeAt1970 + unix_seconds * kFileTimePerSecond;
    // A moment before 1601 comes out negative, which the unsigned result cannot hold, so it
    // becomes 0. One second into 1970 gives 116444736010000000.
    return t < 0 ? 0 : static_cast<uint64_t>(t);
}

} // namespace

std::string long_name_cp437(std::string_view host_name, bool& lossy) {
    std::string out;
    lossy = false;
    out.reserve(std::min(host_name.size(), kLongNameBytes));
    // Each pass adds exactly one output byte, so the limit counts code page bytes, not UTF-8 ones.
    while (!host_name.empty() && out.size() < kLongNameBytes) {
        // Printable ASCII is itself in the code page.
        if (char a = host_name.front(); a >= 0x20 && a < 0x7F) {
            out.push_back(a);
            host_name.remove_prefix(1);
            continue;
        }
        Utf8Char c = utf8_next_in_text(host_name);
        int byte = c.kind == Utf8Char::kChar ? cp437_from_unicode(c.code) : -1;
        // The code page's glyphs for 01h-1Fh are no control characters; a control character
        // itself has none.
        if (byte < 0 || (c.code < 0x20 || c.code == 0x7F)) {
            lossy = true;
            byte = '_';
        }
        out.push_back(static_cast<char>(byte));
        // What does not decode is skipped one byte at a time, so each such byte gives its own
        // underscore.
        host_name.remove_prefix(c.kind == Utf8Char::kChar ? c.length : 1);
    }
    return out;
}

bool long_pattern_matches(std::string_view pattern, std::string_view long_name,
                          std::string_view short_name) {
    return matches(pattern, long_name) || (!short_name.empty() && matches(pattern, short_name));
}

void keep_long_matches(DosSearch& s, std::string_view pattern, uint8_t required) {
    if (required == 0 && (pattern == "*" || pattern == "*.*")) return; // all of them
    std::erase_if(s.found, [&](const DosSearch::Found& f) {
        // Every required bit must be set: with 11h required, a read-only file (01h) is dropped for
        // lack of 10h.
        if ((f.attr & required) != required) return true;
        if (f.long_name.empty()) return !matches(pattern, f.name);
        bool lossy = false;
        return !long_pattern_matches(pattern, long_name_cp437(f.long_name, lossy), f.name);
    });
}

void fill_find_data(const DosSearch::Found& f, uint16_t date_format, FindData& out) {
    out = FindData{};
    out.attributes = f.attr | f.long_attr;
    // One time is kept for an entry: it stands for all three.
    out.write_time = file_time(f.mtime, f.date, f.time, date_format);
    out.creation_time = out.access_time = out.write_time;
    // full_size may still be 0 and size is capped, so the larger one is taken. 5 GiB splits into
    // high 1 and low 40000000h.
    uint64_t size = std::max<uint64_t>(f.full_size, f.size);
    out.size_high = static_cast<uint32_t>(size >> 32);
    out.size_low = static_cast<uint32_t>(size);
    if (f.long_name.empty()) {
        out.long_name.assign(f.name);
        return;
    }
    bool lossy = false;
    out.long_name.assign(long_name_cp437(f.long_name, lossy));
    if (lossy) out.conversion |= long_find::kLongNameLossy;
    // An exact comparison: a long name that differs only in case still gets its short name filled
    // in.
    if (out.long_name.view() != f.name) out.short_name.assign(f.name);
}
