// The long-file-name services of interrupt 21h as DOS 7 offers them (functions 71xxh): the find
// data record that 714Eh and 714Fh fill, long names in code page 437, and the long-name pattern.
// Searches with long names find the same entries as the short-name ones; the 8.3 alias stays
// what every other call takes.
#pragma once

#include "pc/runtime/short_string.h"

#include <cstdint>
#include <string>
#include <string_view>

struct DosSearch;

namespace long_find {
// SI of 714Eh and 714Fh: the times as 64-bit file times (100 ns since 1601, UTC), or as the
// packed DOS date and time (time in the low word, date in the high word of the low dword).
constexpr uint16_t kFileTime = 0;
constexpr uint16_t kDosDateTime = 1;
// CX on return: a character of the long (bit 0) or short (bit 1) name had no code page 437
// form and stands as an underscore.
constexpr uint16_t kLongNameLossy = 0x0001;
constexpr uint16_t kShortNameLossy = 0x0002;
// A bit of the find data's attributes beyond the DOS byte (FILE_ATTRIBUTE_OFFLINE): the file's
// contents are not at hand. An archive nested deeper than archives open as directories is
// listed so, as a file: its bytes read, but nothing inside it is reached.
constexpr uint32_t kOffline = 0x1000;
} // namespace long_find

// The find data record at ES:DI (WIN32_FIND_DATA): attributes, three times, the size in two
// dwords, the long name (up to 259 bytes and a NUL) and the short name (up to 13 and a NUL),
// which stays empty when the long name is itself the 8.3 name.
struct FindData {
    uint32_t attributes = 0;
    uint64_t creation_time = 0;
    uint64_t access_time = 0;
    uint64_t write_time = 0;
    uint32_t size_high = 0;
    uint32_t size_low = 0;
    ShortString<255> long_name;
    ShortString<13> short_name;
    uint16_t conversion = 0; // CX on return (long_find::kLongNameLossy, kShortNameLossy)
};

// The name to give the short-name calls: the short name, or the long name where it is one.
inline std::string_view find_data_alias(const FindData& f) {
    return f.short_name.empty() ? f.long_name.view() : f.short_name.view();
}

// A host-style name (UTF-8) in code page 437: each character that has a glyph there as that
// byte, any other (a control character, one the code page lacks, a byte that is not UTF-8) as
// "_", with `lossy` set. At most 255 bytes.
std::string long_name_cp437(std::string_view host_name, bool& lossy);

// Whether a long name (code page 437) or its 8.3 alias matches a long-name pattern: "*" any
// run of characters, "?" any one, ASCII letters without regard to case; "*.*" and a trailing
// ".*" also match a name without an extension, as the long-name search has it.
bool long_pattern_matches(std::string_view pattern, std::string_view long_name,
                          std::string_view short_name);

// Keeps of a search's results those that the long-name pattern and the required attributes
// (CH of 714Eh) let through.
void keep_long_matches(DosSearch& s, std::string_view pattern, uint8_t required);
