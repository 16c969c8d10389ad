// The file list's records: an entry (name, description, kind) and the list with its window,
// selection and the position of the background description fill.
#pragma once

#include "pc/runtime/short_string.h"

#include <array>
#include <cstdint>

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

// 122 zero bytes: 61 cells of character 00h in attribute 00h.
inline ShortString<124> empty_description() {
    ShortString<124> d;
    d.len = 122; // the bytes are already zero
    return d;
}

// The DOS program's list holds 4096 entries; the extended view's as many as its signed 16-bit
// count can (the profile's list_entries says which). The slots are for the larger.
constexpr int kDosListEntries = 4096;
constexpr int kExtendedListEntries = 32767;
constexpr int kFileListSlots = kExtendedListEntries;

struct FileList {
    std::array<FileEntry*, kFileListSlots> entries{};
    int16_t count = 0;
    int16_t top = 0;
    int16_t cursor = 0;
    uint16_t fill_next = 0;
    bool fill_done = false;
    uint32_t builds = 0; // rebuilds so far: what keeps facts about entries knows when they went
};
