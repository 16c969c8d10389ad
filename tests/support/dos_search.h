// What a DOS backend shows, in the forms the backends' tests compare: the results of a search,
// the current directory, a file's bytes.
#pragma once

#include "pc/dos/dos_backend.h"

#include <cstdio>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

using DosNames = std::vector<std::string>;

// Every name with its attribute that a search finds, as "NAME/attr".
inline DosNames search(DosBackend& dos, std::string_view filespec, uint8_t mask = 0x3F) {
    DosNames found;
    Dta dta;
    for (uint16_t e = dos.find_first(filespec, mask, dta); e == 0; e = dos.find_next(dta)) {
        char attr[8];
        std::snprintf(attr, sizeof attr, "/%02X", dta.attr);
        found.push_back(dta.name.str() + attr);
    }
    return found;
}

// A search to its end: the names found and the error that ended it.
inline std::pair<DosNames, uint16_t> search_to_end(DosBackend& dos, std::string_view filespec) {
    DosNames found;
    Dta dta;
    uint16_t e = dos.find_first(filespec, 0x3F, dta);
    for (; e == 0; e = dos.find_next(dta)) found.push_back(dta.name.str());
    return {found, e};
}

// The names of search results without their attributes.
inline DosNames names(DosNames found) {
    for (std::string& n : found) n = n.substr(0, n.find('/'));
    return found;
}

// The current directory of the current drive, as function 47h gives it.
inline std::string current(DosBackend& dos) {
    std::string path;
    dos.get_current_dir(0, path);
    return path;
}

// The first bytes of a file (up to 64), or "(not opened)".
inline std::string read_all(DosBackend& dos, std::string_view name) {
    uint16_t h = 0, got = 0;
    if (dos.open(name, 0, h) != 0) return "(not opened)";
    uint8_t buf[64];
    dos.read(h, buf, sizeof buf, got);
    dos.close(h);
    return std::string(reinterpret_cast<char*>(buf), got);
}
