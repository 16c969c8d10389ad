// DOS path and name handling shared by the DOS backends: splitting a path into drive and
// components, folding ".." and ".", and matching a name against a search pattern as DOS does.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct DosPath {
    int drive = -1;        // 0 for A; -1 when the path names no drive
    bool absolute = false; // starts with a backslash (after the drive)
    std::vector<std::string> parts;
};

// Splits a path at "\" and "/"; false when it holds a NUL byte or a ":" out of place.
bool parse_dos_path(std::string_view path, DosPath& out);

// Applies the parts to the directory `base` (components from the drive's root): "." stays,
// ".." goes up but never above the root. Returns the components of the result.
std::vector<std::string> fold_dos_path(const std::vector<std::string>& base,
                                       const std::vector<std::string>& parts);

// ASCII upper case of one byte and of a string; other bytes stay as they are.
char dos_upper(char c);
std::string dos_upper(std::string_view s);
bool dos_name_equal(std::string_view a, std::string_view b); // without regard to ASCII case

// A search pattern in the 11-character form of a directory entry ("*" fills with "?").
using DosPattern = std::array<char, 11>;
DosPattern make_dos_pattern(std::string_view pattern);
bool dos_pattern_matches(const DosPattern& pattern, std::string_view name);
bool has_wildcards(std::string_view name);

// Whether an entry with these attributes is found by a search with this mask: read-only and
// archive never matter; hidden, system, directory and volume label only when in the mask.
bool dos_attr_matches(uint8_t entry_attr, uint8_t mask);

// Splits a search filespec into its directory ("C:\ART\", "C:", "" for the current one) and
// the pattern after it; false when there is no pattern.
bool split_search_spec(std::string_view filespec, std::string_view& dir, std::string_view& pattern);

// The path of a directory as function 47h gives it: components joined by "\".
std::string join_dos_path(const std::vector<std::string>& parts);
