/*
 * Filters one candidate entry by name pattern and attribute mask, then stores it with its packed
 * DOS time and its raw seconds.
 */
#include "pc/dos/dos_source.h"

#include "pc/dos/dos_time.h"

void offer_found(DosSearch& s, const DosPattern& pattern, uint8_t mask, DosSearch::Found f,
                 int64_t unix_seconds) {
    if (!dos_pattern_matches(pattern, f.name) || !dos_attr_matches(f.attr, mask)) return;
    DosDateTime when = dos_date_time(unix_seconds);
    f.time = when.time;
    f.date = when.date;
    f.mtime = unix_seconds;
    s.found.push_back(std::move(f));
}
