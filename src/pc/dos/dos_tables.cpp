/*
 * Hands out stored search results one at a time and keeps searches between calls. Short-name
 * searches are found again by the id in the transfer area, long-name ones by a handle, each kind
 * in its own map. A search enters its map only after its first result was delivered, with its
 * position already moved on.
 */
#include "pc/dos/dos_tables.h"

uint16_t DosSearches::give(DosSearch& s, Dta& dta) {
    if (s.next >= s.found.size()) return s.end;
    const DosSearch::Found& f = s.found[s.next++];
    dta.attr = f.attr;
    dta.size = f.size;
    dta.time = f.time;
    dta.date = f.date;
    dta.name.assign(f.name);
    return dos_error::kNone;
}

uint16_t DosSearches::start(DosSearch search, Dta& dta) {
    uint32_t id = next_id_++;
    // The id is written even when nothing is found; no search is kept under it, so a following
    // next gives kNoMoreFiles.
    dta.search_id = id;
    uint16_t e = give(search, dta);
    if (e == dos_error::kNone) {
        if (active_.size() >= kKept) active_.erase(active_.begin());
        active_[id] = std::move(search);
    }
    return e;
}

DosSearch* DosSearches::of(const Dta& dta) {
    auto it = active_.find(dta.search_id);
    return it == active_.end() ? nullptr : &it->second;
}

uint16_t DosSearches::next(Dta& dta) {
    auto it = active_.find(dta.search_id);
    if (it == active_.end()) return dos_error::kNoMoreFiles;
    uint16_t e = give(it->second, dta);
    // An ended search is dropped at once, so its own end error is reported once and later calls
    // get kNoMoreFiles.
    if (e != dos_error::kNone) active_.erase(it);
    return e;
}

uint16_t DosSearches::give_long(DosSearch& s, uint16_t date_format, FindData& out) {
    if (s.next >= s.found.size()) return s.end;
    fill_find_data(s.found[s.next++], date_format, out);
    return dos_error::kNone;
}

uint16_t DosSearches::start_long(DosSearch search, std::string_view pattern, uint8_t required,
                                 uint16_t date_format, uint16_t& handle, FindData& out) {
    keep_long_matches(search, pattern, required);
    if (uint16_t e = give_long(search, date_format, out)) return e;
    // Handle 0 is never given, nor one still in use after the numbers wrap round.
    do {
        // The 16-bit counter runs from 65535 to 0. The loop ends because at most kKept handles are
        // in use.
        handle = next_long_handle_++;
    } while (handle == 0 || long_active_.count(handle));
    if (long_active_.size() >= kKept) long_active_.erase(long_active_.begin());
    long_active_[handle] = std::move(search);
    return dos_error::kNone;
}

DosSearch* DosSearches::of_long(uint16_t handle) {
    auto it = long_active_.find(handle);
    return it == long_active_.end() ? nullptr : &it->second;
}

uint16_t DosSearches::next_long(uint16_t handle, uint16_t date_format, FindData& out) {
    DosSearch* s = of_long(handle);
    // Reaching the end leaves the search in the map, so further calls with the handle repeat its
    // end error.
    return s ? give_long(*s, date_format, out) : dos_error::kInvalidHandle;
}

uint16_t DosSearches::close_long(uint16_t handle) {
    return long_active_.erase(handle) ? dos_error::kNone : dos_error::kInvalidHandle;
}
