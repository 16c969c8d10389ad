// Arbitrary bytes as the host names of one directory, listed twice: every DOS name given must be
// a valid upper-case 8.3 name of printable code page 437, unique in the directory, lead back to
// its host name, and stay with it in the later listing. Each host name's long name in code page
// 437 is at most 255 bytes, found by "*", and, without wildcards of its own, by itself.
#include "pc/dos/dos_long_names.h"
#include "pc/dos/dos_path.h"
#include "pc/dos/host/host_names.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace {

bool printable_name_char(uint8_t c) {
    if (c >= 0x80) return c != 0xE5 && c != 0xFF;
    return is_dos_name(std::string(1, static_cast<char>(c)));
}

bool valid_dos_name(std::string_view name) {
    std::size_t dot = name.find('.');
    std::string_view base = name.substr(0, dot);
    std::string_view ext = dot == name.npos ? std::string_view() : name.substr(dot + 1);
    if (base.empty() || base.size() > 8 || ext.size() > 3 || (dot != name.npos && ext.empty()))
        return false;
    for (std::string_view part : {base, ext})
        for (char c : part)
            if (!printable_name_char(static_cast<uint8_t>(c))) return false;
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    // Host names hold neither "/" nor NUL, and "." and ".." are not entries.
    std::vector<std::string> hosts;
    std::string name;
    for (std::size_t i = 0; i <= size; ++i) {
        if (i == size || data[i] == '/' || data[i] == 0) {
            if (!name.empty() && name != "." && name != "..") hosts.push_back(name);
            name.clear();
        } else {
            name += static_cast<char>(data[i]);
        }
    }
    // A second listing of the same directory: every other name gone, and each name's upper
    // case come beside it. Names given in the first keep them.
    std::vector<std::string> later;
    for (std::size_t i = 0; i < hosts.size(); ++i) {
        if (i % 2) later.push_back(hosts[i]);
        later.push_back(dos_upper(hosts[i]));
    }
    HostNameTable table;
    std::unordered_map<std::string, std::string> first;
    for (const std::vector<std::string>* listing : {&hosts, &later}) {
        std::unordered_set<std::string> given;
        for (const HostNameTable::Entry& e : table.name_listing(*listing)) {
            if (e.dos.empty() || !valid_dos_name(e.dos)) std::abort();
            if (dos_upper(e.dos) != e.dos) std::abort(); // DOS gives upper case
            if (!given.insert(e.dos).second) std::abort();
            const std::string* back = table.host_of(e.dos);
            if (!back || *back != e.host) std::abort();
            auto [it, fresh] = first.emplace(e.host, e.dos);
            if (!fresh && it->second != e.dos) std::abort();
            bool lossy = false;
            const std::string long_name = long_name_cp437(e.host, lossy);
            if (long_name.empty() || long_name.size() > 255) std::abort();
            if (!long_pattern_matches("*", long_name, e.dos)) std::abort();
            if (long_name.find_first_of("*?") == std::string::npos &&
                !long_pattern_matches(long_name, long_name, {}))
                std::abort();
        }
    }
    return 0;
}
