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
    if (e != dos_error::kNone) active_.erase(it);
    return e;
}
