// Type-ahead, the filter line and the function keys of the extended view's list.
#include "program/extended/list_keys.h"

#include "pc/clock.h"
#include "pc/regs.h"
#include "pc/runtime/console.h"
#include "program/extended/collector_list.h"
#include "program/extended/entry_facts.h"
#include "program/extended/help_screen.h"
#include "program/extended/list_order.h"
#include "program/extended/sauce_screen.h"
#include "program/records/program.h"
#include "program/records/scan_codes.h"

#include <algorithm>

namespace {

constexpr int64_t kTypeAheadNs = 1000000000; // the typed text starts again after a second
constexpr uint8_t kEnter = 13, kEscape = 27, kBackspace = 8;

bool is_navigation(uint8_t s) {
    return s == scan::kUp || s == scan::kDown || s == scan::kPageUp || s == scan::kPageDown ||
           s == scan::kHome || s == scan::kEnd;
}

// Characters of a name: printable ASCII and code page 437's letters; "/" opens the filter line
// and "?" is left to a search of the catalogue.
bool types_ahead(uint8_t ch) {
    return ch >= 0x20 && ch != 0x7F && ch != '/' && ch != '?';
}

bool filter_character(uint8_t ch) {
    return ch >= 0x20 && ch != 0x7F;
}

// The next entry from `from` on (round to the start) whose whole name begins with the text.
int find_prefixed(Program& p, int from, const std::string& folded) {
    const int n = p.list.count;
    for (int k = 0; k < n; ++k) {
        const int i = (from + k) % n;
        const std::string name = fold_cp437(whole_name(p, *p.list.entries[i]));
        if (name.compare(0, folded.size(), folded) == 0) return i;
    }
    return -1;
}

void type_ahead(Program& p, uint8_t ch) {
    CollectorState& c = p.collector;
    const int64_t now = clock_now(p.m.clock);
    if (now - c.typed_at > kTypeAheadNs) c.typed.clear();
    c.typed_at = now;
    c.typed.push_back(static_cast<char>(ch));
    if (p.list.count <= 0) return;
    const int selected = p.list.top + p.list.cursor;
    // One letter, or the same letter again and again, goes on to the next entry with it; a
    // longer text is looked for from the selected entry on.
    const bool one_letter =
        std::all_of(c.typed.begin(), c.typed.end(), [&](char x) { return x == c.typed[0]; });
    const std::string folded = fold_cp437(one_letter ? c.typed.substr(0, 1) : c.typed);
    const int found = find_prefixed(p, one_letter ? selected + 1 : selected, folded);
    if (found < 0) return;
    select_index(p, found);
}

void filter_key(Program& p, uint8_t ch) {
    CollectorState& c = p.collector;
    if (ch == kEnter) {
        c.editing_filter = false;
        return;
    }
    if (ch == kEscape) {
        c.editing_filter = false;
        c.filter.clear();
    } else if (ch == kBackspace) {
        if (!c.filter.empty()) c.filter.pop_back();
    } else if (filter_character(ch)) {
        if (c.filter.size() < 60) c.filter.push_back(static_cast<char>(ch));
    } else {
        return;
    }
    arrange_list(p, selected_entry(p));
}

} // namespace

namespace {

bool takes(Program& p, uint8_t ch, uint8_t s) {
    const CollectorState& c = p.collector;
    if (c.editing_filter) return !(ch == 0 && is_navigation(s));
    if (ch == 0) return s == scan::kF1 || s == scan::kF2 || s == scan::kF3;
    if (ch == kEscape) return !c.filter.empty();
    if (ch == kEnter) {
        const FileEntry* e = selected_entry(p);
        return e && e->kind == kUnshowableEntry;
    }
    return ch == '/' || types_ahead(ch);
}

} // namespace

WaitingKey collector_waiting_key(Program& p) {
    Regs r;
    r.ax = 0x0100;
    p.m.intr(0x16, r);
    if (r.zero) return WaitingKey::None;
    p.collector.notice.clear(); // a notice stands until the next key
    if (takes(p, r.al(), r.ah())) return WaitingKey::Collector;
    p.collector.typed.clear(); // another key ends the typed text
    return WaitingKey::List;
}

uint8_t collector_list_key(Program& p) {
    CollectorState& c = p.collector;
    const uint8_t ch = con_read_key(p.m);
    const uint8_t s = ch == 0 ? con_read_key(p.m) : 0;
    c.notice.clear();
    if (c.editing_filter) {
        filter_key(p, ch);
    } else if (ch == 0 && s == scan::kF1) {
        show_help(p, HelpFor::List);
    } else if (ch == 0 && s == scan::kF2) {
        c.order = next_order(c.order);
        arrange_list(p, selected_entry(p));
    } else if (ch == 0 && s == scan::kF3) {
        show_entry_sauce(p);
    } else if (ch == kEscape) {
        c.filter.clear();
        arrange_list(p, selected_entry(p));
    } else if (ch == kEnter) {
        const FileEntry* e = selected_entry(p);
        c.notice =
            whole_name(p, *e) + ": not shown, " + unshowable_reason(facts_of(p, e).unshowable);
    } else if (ch == '/') {
        c.editing_filter = true;
    } else {
        type_ahead(p, ch);
    }
    if (c.editing_filter || ch == 0 || !types_ahead(ch)) c.typed.clear();
    show_collector_list(p);
    return 0;
}
