// The orders the extended view shows the list in, and its filter: both work on the entries
// and their facts alone, so that a list of thousands is ordered or filtered within a keystroke.
#pragma once

#include "program/records/collector_state.h"

#include <string>
#include <string_view>
#include <vector>

// The order's name as the status line shows it.
const char* order_name(ListOrder order);
ListOrder next_order(ListOrder order);

// Code page 437 text folded for comparing without regard to case: ASCII letters and the
// umlauts in capitals.
std::string fold_cp437(std::string_view text);

// The entries in the order: drives, then directories (those whose name begins with a dot
// first), then files; within each, by the order's key (entries without one after those with
// one), then by name, then as the list was built.
std::vector<FileEntry*> order_entries(const CollectorState& c, std::vector<FileEntry*> entries,
                                      ListOrder order);

// The entry taken out of the ordered entries and put back where the order puts it now (its
// facts having changed), by a binary search through the others.
void place_entry(const CollectorState& c, std::vector<FileEntry*>& entries, FileEntry* entry,
                 ListOrder order);

// Whether the entry's whole name, title, author or group holds the folded text.
bool entry_matches(const FileEntry& entry, const EntryFacts& facts, std::string_view folded);
// Each entry's `shown` by the filter's text (the filter line's, not yet folded).
void mark_shown(CollectorState& c, const std::vector<FileEntry*>& entries);
