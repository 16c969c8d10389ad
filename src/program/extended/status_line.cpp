// The status line of the extended view's list, in the program's own colours: names in white,
// facts in light grey, what joins them in dark grey.
#include "program/extended/status_line.h"

#include "pc/devices/ports.h"
#include "program/extended/collector_list.h"
#include "program/extended/entry_facts.h"
#include "program/extended/list_order.h"
#include "program/records/program.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {

constexpr uint8_t kWhite = 0x0F, kGrey = 0x07, kDark = 0x08, kWarning = 0x0C;
constexpr int kColumns = 80;
constexpr uint8_t kCut = 0xAF; // », where a name goes on beyond the row

// `at` is the next column to write. Callers may move it forward to leave a gap, since cells never
// written keep the blanks the constructor put there. put stops at column 80, so text that is too
// long loses its end and cannot run past `cells`.
struct Row {
    std::array<uint8_t, 160> cells{};
    int at = 0;
    Row() {
        for (int i = 0; i < kColumns; ++i) {
            cells[i * 2] = ' ';
            cells[i * 2 + 1] = kWhite; // the frame's row 25
        }
    }
    void put(const std::string& text, uint8_t attr) {
        for (char ch : text) {
            if (at >= kColumns) return;
            cells[at * 2] = static_cast<uint8_t>(ch);
            cells[at * 2 + 1] = attr;
            ++at;
        }
    }
    // A text cut to width, marked where it is cut.
    void put_cut(const std::string& text, int width, uint8_t attr) {
        // With no room left nothing is written, not even the mark; at width 1 the mark stands
        // alone.
        if (width <= 0) return;
        if (static_cast<int>(text.size()) <= width) {
            put(text, attr);
            return;
        }
        // The mark takes one of the columns allowed: "PICTURE.ANS" at width 8 gives "PICTURE" and
        // the mark.
        put(text.substr(0, static_cast<std::size_t>(width - 1)), attr);
        put(std::string(1, static_cast<char>(kCut)), kDark);
    }
};

std::string size_text(const FileEntry& e, const EntryFacts& f) {
    if (e.kind == entry_kind::kDrive) return "drive";
    if (e.kind == entry_kind::kDirectory) return "dir";
    return std::to_string(f.size);
}

// The date is packed as decimal digits, year first: 19960312 gives 1996, then 199603 % 100 = 3,
// then 12, shown as "1996-03-12". Zero stands for no date and gives an empty text.
std::string date_text(uint32_t d) {
    if (d == 0) return "";
    char s[16];
    std::snprintf(s, sizeof s, "%04u-%02u-%02u", d / 10000, d / 100 % 100, d % 100);
    return s;
}

void entry_status(Program& p, Row& row) {
    const CollectorState& c = p.collector;
    const FileList& list = p.list;
    // May be null, as when the filter leaves nothing; the place then reads 0 and only a message,
    // the tail and the order are drawn.
    const FileEntry* e = selected_entry(p);
    // The right-hand part first, so the name takes what is left.
    std::string place =
        std::to_string(e ? list.top + list.cursor + 1 : 0) + "/" + std::to_string(list.count);
    std::string tail = place + (c.filter.empty() ? "" : " /" + c.filter);
    std::string order = std::string("F2 ") + order_name(c.order);
    if (!e) {
        row.put(" ", kDark);
        row.put(c.filter.empty() ? "no entries" : "nothing contains \"" + c.filter + "\"", kGrey);
        // The right-hand part ends one column short of the edge: a tail of 3 and an order of 7
        // start at 79 - 12 = 67 and end before column 79. A long message pushes them right instead
        // of being overwritten.
        row.at = std::max(row.at, kColumns - 1 - static_cast<int>(tail.size() + order.size() + 2));
        row.put(tail + "  ", kDark);
        row.put(order, kDark);
        return;
    }
    const EntryFacts& f = facts_of(p, e);
    std::string what =
        f.unshowable != Unshowable::None ? unshowable_reason(f.unshowable) : sauce_group(f);
    std::string facts = size_text(*e, f);
    if (e->kind != entry_kind::kDrive) facts += "  " + date_text(entry_date(f));
    // Counts all but the name, with its gaps: 2 before the facts, 2 before `what` if there is one,
    // 2 before the tail, 2 before the order, 1 after it. Facts of 17, no `what`, a tail of 5 and
    // an order of 7 make 36, which leaves the name 79 - 36 = 43 columns. A change to the gaps
    // drawn below has to be made here too.
    const int right = static_cast<int>(2 + facts.size() + (what.empty() ? 0 : 2 + what.size()) + 2 +
                                       tail.size() + 2 + order.size() + 1);
    row.put(" ", kDark);
    // The name keeps at least 8 columns however long the rest is; what then no longer fits is cut
    // from `what` first, and after that lost at the right edge.
    row.put_cut(whole_name(p, *e), std::max(8, kColumns - 1 - right), kWhite);
    row.put("  ", kDark);
    row.put(facts, kGrey);
    if (!what.empty()) {
        row.put("  ", kDark);
        // The 5 are the gap before the tail, the gap before the order and the blank last column.
        // If nothing is left the width is zero or negative, and put_cut writes nothing.
        row.put_cut(what, kColumns - row.at - static_cast<int>(tail.size() + order.size() + 5),
                    f.unshowable != Unshowable::None ? kWarning : kGrey);
    }
    // Sets the tail and order flush right, but at least two blanks after what precedes them.
    row.at = std::max(row.at + 2, kColumns - 1 - static_cast<int>(tail.size() + 2 + order.size()));
    row.put(tail, kDark);
    row.put("  ", kDark);
    row.put(order, kDark);
}

void filter_status(Program& p, Row& row) {
    const CollectorState& c = p.collector;
    row.put(" /", kWhite);
    const std::string count = "  " + std::to_string(p.list.count) + " of " +
                              std::to_string(c.all.size()) + "  Enter keeps, Escape clears";
    // The 4 are " /", the "_" that marks the typing position and one blank column at the end. With
    // "  3 of 120" before the key hints the count is 38 long, so the filter gets 38 columns as
    // well.
    row.put_cut(c.filter, kColumns - 4 - static_cast<int>(count.size()), kWhite);
    row.put("_", kGrey);
    row.put(count, kDark);
}

} // namespace

// A notice hides the filter line, and the filter line hides the entry. The notice is only read
// here; clearing it is left to other code.
std::array<uint8_t, 160> status_cells(Program& p) {
    Row row;
    const CollectorState& c = p.collector;
    if (!c.notice.empty()) {
        row.put(" ", kWarning);
        row.put_cut(c.notice, kColumns - 2, kWarning);
    } else if (c.editing_filter) {
        filter_status(p, row);
    } else {
        entry_status(p, row);
    }
    return row.cells;
}

// Image and screen are compared separately, because one may already hold the row while the other
// does not. Both get the same cells, built once, and equal rows are not written again.
void draw_status_line(Program& p) {
    const std::array<uint8_t, 160> cells = status_cells(p);
    constexpr std::size_t kRow25 = 24 * 160;
    uint8_t* image = p.list_screen + kRow25;
    uint8_t* screen = p.m.segment(segment::kColourText) + kRow25;
    if (std::memcmp(image, cells.data(), cells.size()) != 0)
        std::memcpy(image, cells.data(), cells.size());
    if (std::memcmp(screen, cells.data(), cells.size()) != 0)
        std::memcpy(screen, cells.data(), cells.size());
}
