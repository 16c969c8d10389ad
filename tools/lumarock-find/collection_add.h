// lumarock-find --add: the collection's new and changed files read on every core, each stored
// in a transaction of its own as it is finished, files that have gone forgotten at the end, a
// progress line on a terminal; Ctrl-C and SIGTERM stop it after the last finished file.
#pragma once

#include "host/catalogue/catalogue_file.h"

#include <string>
#include <vector>

struct AddOptions {
    std::vector<std::string> roots;
    unsigned jobs = 0;     // 0: one a core
    bool progress = false; // a progress line on standard error
};

// The exit status: 0 done, 1 the catalogue could not be written, 128 + the signal that stopped it.
int add_to_catalogue(Catalogue& c, const AddOptions& o);
