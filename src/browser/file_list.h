// The file list: drives, "..", subdirectories and picture files of the current directory, and
// update_file_list, which rebuilds it (mode 1) or makes one step of the description fill.
#pragma once

#include "platform/short_string.h"

#include <array>
#include <cstdint>
#include <string_view>

struct Program;

namespace entry_kind {
constexpr uint8_t kDrive = 0;
constexpr uint8_t kDirectory = 1;
constexpr uint8_t kPicture = 2;
} // namespace entry_kind
using EntryKind = uint8_t;

struct FileEntry {
    ShortString<13> name;
    ShortString<124> description;
    EntryKind kind = 0;
};

constexpr int kFileListSlots = 4096;

struct FileList {
    std::array<FileEntry*, kFileListSlots> entries{};
    int16_t count = 0;
    int16_t top = 0;
    int16_t cursor = 0;
    uint16_t fill_next = 0;
    bool fill_done = false;
};

void update_file_list(Program& p, uint8_t mode);

// Appends an entry with the empty description: its name (cut to 13 characters) and kind.
// Returns the entry, or nullptr when the list has no free slot or the heap no room for it;
// nothing is appended then.
FileEntry* append_entry(Program& p, std::string_view name, EntryKind kind);

// 122 zero bytes: 61 cells of character 00h in attribute 00h.
ShortString<124> empty_description();
