// What the extended view's collector screens keep beside the file list: the facts of every
// entry (its whole name, size, date, its SAUCE record, why it cannot be shown), the order and
// filter the list is shown in, the typed-ahead text and the status line as last written. The
// DOS program's view never fills any of it.
#pragma once

#include "program/formats/sauce_record.h"
#include "program/records/file_entries.h"

#include <array>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

// An entry the extended view lists but cannot show: drawn dim, Enter says why.
constexpr EntryKind kUnshowableEntry = 3;

enum class Unshowable : uint8_t { None, TooLarge, Unreadable, NestedTooDeep };

// The orders F2 cycles through: the list's own (drives, "..", directories, then files, each by
// DOS name), then by whole name, title, author, group, date and size; directories before
// files in every one.
enum class ListOrder : uint8_t { Listed, Name, Title, Author, Group, Date, Size };
constexpr int kListOrders = 7;

struct EntryFacts {
    // The entry's whole name in code page 437 where the long-name services give one longer
    // than or different from its DOS name; empty: the DOS name is the whole name.
    std::string long_name;
    uint8_t attr = 0;
    uint16_t date = 0; // packed as in a directory entry: years from 1980, month, day
    uint16_t time = 0;
    uint32_t size = 0;
    uint32_t listed = 0;    // the entry's place in the list as it was built
    bool described = false; // its SAUCE record looked for
    bool has_sauce = false;
    SauceRecord sauce;
    Unshowable unshowable = Unshowable::None;
    bool shown = true; // through the filter
};

struct CollectorState {
    uint32_t build = UINT32_MAX; // the list build the facts below are of
    std::unordered_map<const FileEntry*, EntryFacts> facts;
    std::vector<FileEntry*> all;         // every entry of the list, in the order shown
    std::vector<FileEntry*> to_describe; // entries as built, for the description fill
    std::size_t next_to_describe = 0;
    ListOrder order = ListOrder::Listed;
    std::string filter; // the filter line's text: only entries containing it are shown
    bool editing_filter = false;
    std::string typed;    // type-ahead: the letters typed within a second of each other
    int64_t typed_at = 0; // when the last of them was typed (ns of the Machine's clock)
    std::array<uint8_t, 160> status{}; // row 25 as last written
    bool status_written = false;
    std::string notice; // a message for row 25 until the next key (why an entry is not shown)
};
