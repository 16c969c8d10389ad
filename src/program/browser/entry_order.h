// The order of the file list's entries: names compared byte by byte (sort prefix included,
// unsigned, a name that begins another is the smaller), and the exchange sort over all pairs
// that the list is put in order with, done in O(n log n) with the same result.
#pragma once

#include "program/browser/file_list.h"

// True when a's name is less than b's.
bool name_less(const FileEntry& a, const FileEntry& b);

// Puts the entries in the order that this exchange over all pairs leaves them in:
//     for i in 0..count-1: for j in 0..count-1: if name[i] < name[j]: exchange i and j
// which is ascending by name, with equal names in the particular order the exchanges give.
void sort_entries(FileEntry** entries, int count);
