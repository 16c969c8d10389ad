// The long names of the file list's entries: the extended view lists a directory through the
// DOS's long-name search and keeps here, by each entry's 8.3 name, the long name (code page 437)
// of those whose long name is not that 8.3 name. The default view never fills it.
#pragma once

#include "program/records/file_entries.h"

#include <string>
#include <string_view>
#include <unordered_map>

struct LongNames {
    std::unordered_map<std::string, std::string> of; // 8.3 name to long name
};

// The name a person knows the entry by: its long name where it has one, else its 8.3 name.
inline std::string_view entry_long_name(const LongNames& names, const FileEntry& entry) {
    if (names.of.empty()) return entry.name.view();
    auto it = names.of.find(std::string(entry.name.view()));
    return it == names.of.end() ? entry.name.view() : std::string_view(it->second);
}
