// The list in the chosen order and filter, and the description fill of the extended view.
#include "program/extended/collector_list.h"

#include "pc/devices/ports.h"
#include "program/browser/list_screen.h"
#include "program/browser/sauce.h"
#include "program/extended/entry_facts.h"
#include "program/extended/list_order.h"
#include "program/extended/status_line.h"
#include "program/records/program.h"

#include <algorithm>

namespace {

constexpr int kRows = 15;

// The window kept valid for the list's count: the selection on an entry, 15 rows shown where
// there are as many.
void keep_window(FileList& list) {
    if (list.count <= 0) {
        list.top = 0;
        list.cursor = 0;
        return;
    }
    int index = std::clamp(list.top + list.cursor, 0, list.count - 1);
    int top = list.top;
    if (index < top) top = index;
    if (index > top + kRows - 1) top = index - (kRows - 1);
    top = std::clamp(top, 0, std::max(0, list.count - kRows));
    list.top = static_cast<int16_t>(top);
    list.cursor = static_cast<int16_t>(index - top);
}

std::vector<FileEntry*> rows_in_view(const FileList& list) {
    const int shown = std::clamp(list.count - list.top, 0, kRows);
    return {list.entries.begin() + list.top, list.entries.begin() + list.top + shown};
}

// Whether an order or the filter reads what the description fill brings.
bool reads_sauce(const CollectorState& c) {
    return !c.filter.empty() || c.order == ListOrder::Title || c.order == ListOrder::Author ||
           c.order == ListOrder::Group || c.order == ListOrder::Date;
}

void describe(Program& p, FileEntry* e) {
    EntryFacts& f = facts_for(p, e);
    f.described = true;
    if (read_sauce(p, PString(e->name), p.sauce)) {
        f.has_sauce = true;
        f.sauce = p.sauce;
        e->description = format_sauce_description(p.sauce);
        return;
    }
    e->description = empty_description();
    // No record, or no file to read: a file that cannot be opened is not shown either.
    uint16_t handle = 0;
    if (p.m.dos.open(e->name.view(), 0, handle) == 0) {
        p.m.dos.close(handle);
        return;
    }
    e->kind = kUnshowableEntry;
    f.unshowable = Unshowable::Unreadable;
}

} // namespace

FileEntry* selected_entry(Program& p) {
    FileList& list = p.list;
    const int i = list.top + list.cursor;
    if (i < 0 || i >= list.count) return nullptr;
    return list.entries[i];
}

void select_index(Program& p, int index) {
    FileList& list = p.list;
    if (index < 0 || index >= list.count) return;
    if (index >= list.top && index < list.top + kRows) {
        list.cursor = static_cast<int16_t>(index - list.top);
    } else {
        list.top = static_cast<int16_t>(index);
        list.cursor = 0;
        if (list.top + kRows > list.count) {
            list.top = static_cast<int16_t>(std::max(0, list.count - kRows));
            list.cursor = static_cast<int16_t>(index - list.top);
        }
    }
}

namespace {

// The slots as `all` and each entry's `shown` say: the entries shown first, the others behind
// them; the selection on `keep` (at its row where the window allows), else on the first entry.
void lay_slots(Program& p, const FileEntry* keep, int row) {
    CollectorState& c = p.collector;
    FileList& list = p.list;
    std::size_t slot = 0;
    int index = -1;
    for (FileEntry* e : c.all) {
        if (!facts_of(p, e).shown) continue;
        if (e == keep) index = static_cast<int>(slot);
        list.entries[slot++] = e;
    }
    list.count = static_cast<int16_t>(slot);
    for (FileEntry* e : c.all)
        if (!facts_of(p, e).shown) list.entries[slot++] = e;
    if (index >= 0) {
        list.top = static_cast<int16_t>(std::max(0, index - row));
        list.cursor = static_cast<int16_t>(index - list.top);
    } else {
        list.top = 0;
        list.cursor = 0;
    }
    keep_window(list);
    list.fill_done = c.next_to_describe >= c.to_describe.size();
    list.fill_next = static_cast<uint16_t>(list.fill_done ? list.count : 0);
}

} // namespace

void arrange_list(Program& p, const FileEntry* keep) {
    CollectorState& c = p.collector;
    c.all = order_entries(c, c.all, c.order);
    mark_shown(c, c.all);
    lay_slots(p, keep, p.list.cursor);
}

void collector_list_built(Program& p) {
    CollectorState& c = p.collector;
    if (c.build == p.list.builds) return;
    FileEntry* keep = selected_entry(p);
    gather_facts(p);
    c.all.assign(p.list.entries.begin(), p.list.entries.begin() + p.list.count);
    c.filter.clear();
    c.editing_filter = false;
    c.typed.clear();
    c.notice.clear();
    arrange_list(p, keep);
    show_collector_list(p);
}

void show_collector_list(Program& p) {
    draw_file_list(p, 1);
    draw_selection_bar(p, kListScreenSegment, kBarOn);
    draw_status_line(p);
    copy_list_screen_to_video(p);
}

void collector_fill_pass(Program& p) {
    CollectorState& c = p.collector;
    if (c.next_to_describe >= c.to_describe.size()) return;
    FileEntry* e = c.to_describe[c.next_to_describe++];
    const std::vector<FileEntry*> before = rows_in_view(p.list);
    describe(p, e);
    if (reads_sauce(c) || e->kind == kUnshowableEntry) {
        // The entry alone takes its new place; the others stay.
        place_entry(c, c.all, e, c.order);
        EntryFacts& f = facts_for(p, e);
        f.shown = entry_matches(*e, f, fold_cp437(c.filter));
        lay_slots(p, selected_entry(p), p.list.cursor);
    } else {
        p.list.fill_done = c.next_to_describe >= c.to_describe.size();
        if (p.list.fill_done) p.list.fill_next = static_cast<uint16_t>(p.list.count);
    }
    // Redrawn only when the rows in view show something new: the entry described, or other
    // entries moved into view.
    const std::vector<FileEntry*> after = rows_in_view(p.list);
    if (before != after || std::find(after.begin(), after.end(), e) != after.end())
        show_collector_list(p);
}
