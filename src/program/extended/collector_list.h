// The extended view's list: shown in the chosen order and through the filter, the selection
// kept on its entry, and the description fill that reads every picture's SAUCE record whole.
#pragma once

struct Program;
struct FileEntry;

// After a step that may have rebuilt the list: a new list gets its facts, the filter and the
// typed text go, and the list is arranged in the chosen order. Nothing when it is the same list.
void collector_list_built(Program& p);

// The list's slots as the order and the filter say: the entries shown first (count of them),
// the others behind them. The selection stays on `keep` when it is shown, else it goes to the
// first entry; the window stays valid.
void arrange_list(Program& p, const FileEntry* keep);

// The selected entry, or null for an empty list.
FileEntry* selected_entry(Program& p);
// Puts the selection on entry `index` of the shown list, the window moved only as needed.
void select_index(Program& p, int index);

// The list drawn anew with its frame, the selection bar and the status line.
void show_collector_list(Program& p);

// One step of the description fill: the next picture's SAUCE record read whole, its row
// described; in an order or a filter by SAUCE fields the entry takes its place as it comes,
// the selection staying where it is. Rows in view are redrawn.
void collector_fill_pass(Program& p);
