// The file list: the rebuild from the drive table and a search of the current directory, and
// the entry point of the background description fill.
#include "program/browser/file_list.h"

#include "pc/dos/dos_backend.h"
#include "pc/runtime/console.h"
#include "pc/runtime/heap.h"
#include "program/browser/drives.h"
#include "program/browser/entry_order.h"
#include "program/browser/sauce.h"
#include "program/records/listing_rule.h"
#include "program/records/program.h"
#include "program/screen/markup.h"
#include "program/screen/text_utils.h"

namespace {

// Sort prefixes: below every character of a DOS name, so drives (00h, given by drive_row) come
// first, then "..", then the directories, then the pictures.
constexpr uint8_t kDotPrefix = 0x01;
constexpr uint8_t kDirectoryPrefix = 0x02;

void status(Program& p, const char* markup) {
    con_goto(p.m, 1, 25);
    write_markup(p, PString(markup));
}

void release_entries(Program& p) {
    for (FileEntry*& slot : p.list.entries) {
        if (slot) {
            heap_delete(p.m.heap, slot);
            slot = nullptr;
        }
    }
}

// Drive rows, one per DriveTable entry in table order: the sort prefix 00h, the letter and ":",
// with the drive's description.
void append_drive_rows(Program& p) {
    for (int n = 1; n <= p.drives.drive_count; ++n) {
        FileEntry row = drive_row(p.drives.entries[n - 1]);
        FileEntry* entry = append_entry(p, row.name.view(), row.kind);
        if (!entry) return;
        entry->description = row.description;
    }
}

// One search result. Returns false when the list cannot take a further entry.
bool take_result(Program& p, const Dta& dta) {
    std::string_view name = dta.name.view();
    PString extension;
    if (std::size_t dot = name.find('.'); dot != std::string_view::npos) {
        extension.assign(name.substr(dot, 4));
    }
    // The DOS program compares the size as a signed number (a size past 2 GiB passes); the
    // extended view takes it as it is.
    const int64_t size =
        p.profile.extended ? int64_t{dta.size} : int64_t{static_cast<int32_t>(dta.size)};
    if ((dta.attr & 0x20) && listed_as_picture(p.profile, upcase_cp437(extension).view()) &&
        size <= int64_t{p.profile.largest_picture}) {
        if (!append_entry(p, name, entry_kind::kPicture)) return false;
    }
    if ((dta.attr & 0x10) && name != ".") {
        ShortString<13> prefixed;
        prefixed.push_back(name.starts_with('.') ? kDotPrefix : kDirectoryPrefix);
        prefixed.append(name);
        if (!append_entry(p, prefixed.view(), entry_kind::kDirectory)) return false;
    }
    return true;
}

// The same scan through the long-name search: each result taken by its 8.3 alias as the
// short-name search gives it, its long name kept beside the list where it differs.
void scan_with_long_names(Program& p) {
    FindData f;
    uint16_t handle = 0;
    uint16_t e = p.m.dos.find_first_long("*.*", 0x3F, 0, long_find::kDosDateTime, handle, f);
    for (; e == 0; e = p.m.dos.find_next_long(handle, long_find::kDosDateTime, f)) {
        Dta dta;
        dta.attr = static_cast<uint8_t>(f.attributes);
        dta.size = f.size_high || f.size_low > 0x7FFFFFFFu ? 0x7FFFFFFFu : f.size_low;
        dta.time = static_cast<uint16_t>(f.write_time);
        dta.date = static_cast<uint16_t>(f.write_time >> 16);
        dta.name.assign(find_data_alias(f));
        const int16_t before = p.list.count;
        if (!take_result(p, dta)) break;
        if (p.list.count != before && !f.short_name.empty())
            p.long_names.of.emplace(f.short_name.view(), f.long_name.view());
    }
    if (handle) p.m.dos.find_close_long(handle);
}

// Every result of "*.*" with all attributes, until a search call reports an error. When the
// list is full (all slots taken, or no memory for a further entry) the remaining results are
// left out and the search ends there.
void scan_current_directory(Program& p) {
    if (p.profile.long_names) {
        scan_with_long_names(p);
        return;
    }
    Dta dta;
    p.m.dos.set_dta(&dta);
    for (uint16_t e = p.m.dos.find_first("*.*", 0x3F); e == 0; e = p.m.dos.find_next()) {
        if (!take_result(p, dta)) break;
    }
    p.m.dos.set_dta(nullptr); // the transfer area lives only as long as the scan
}

void remove_sort_prefixes(FileList& list) {
    for (int i = 0; i < list.count; ++i) {
        ShortString<13>& name = list.entries[i]->name;
        if (name.len > 0 && name[0] <= kDirectoryPrefix) {
            for (std::size_t k = 1; k < name.len; ++k) name[k - 1] = name[k];
            --name.len;
        }
    }
}

void rebuild(Program& p) {
    release_entries(p);
    FileList& list = p.list;
    list.count = 0;
    list.top = 0;
    list.cursor = 0;
    list.fill_next = 0;
    list.fill_done = false;
    ++list.builds;
    p.long_names.of.clear();

    append_drive_rows(p);

    status(p, "~0^8tracking files...    ");
    scan_current_directory(p);

    status(p, "~0^8cewling-up file-list...    ");
    sort_entries(list.entries.data(), list.count);
    remove_sort_prefixes(list);

    status(p, "~0^8                                          ");
}

} // namespace

FileEntry* append_entry(Program& p, std::string_view name, EntryKind kind) {
    FileList& list = p.list;
    if (list.count >= p.profile.list_entries) return nullptr;
    FileEntry* entry = heap_new<FileEntry>(p.m.heap);
    if (!entry) return nullptr;
    entry->name.assign(name);
    entry->description = empty_description();
    entry->kind = kind;
    list.entries[list.count] = entry;
    ++list.count;
    return entry;
}

void update_file_list(Program& p, uint8_t mode) {
    if (mode == 1) {
        rebuild(p);
        return;
    }
    fill_step(p);
}
