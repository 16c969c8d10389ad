// The file list: drives, "..", subdirectories and picture files of the current directory, and
// update_file_list, which rebuilds it (mode 1) or makes one step of the description fill.
#pragma once

#include "program/records/file_entries.h"

#include <cstdint>
#include <string_view>

struct Program;

void update_file_list(Program& p, uint8_t mode);

// Appends an entry with the empty description: its name (cut to 13 characters) and kind.
// Returns the entry, or nullptr when the list has no free slot or the heap no room for it;
// nothing is appended then.
FileEntry* append_entry(Program& p, std::string_view name, EntryKind kind);
