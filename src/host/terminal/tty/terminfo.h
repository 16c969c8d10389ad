// A terminal type's terminfo entry, read through the terminfo library (no program started), as
// far as the frontend asks.
#pragma once

#include <string>

struct TerminfoFacts {
    bool found = false;       // an entry for TERM was read
    bool cup = false;         // the cursor can be put anywhere
    std::string smcup, rmcup; // its own way into and out of the alternate screen
    int colours = -1;         // colors; -1 when it does not say
    bool sync = false;        // the extended capability Sync (synchronized update)
    bool clipboard = false;   // the extended capability Ms (the selection set by OSC 52)
};

// The entry of a terminal type; nothing found for null or an empty name.
TerminfoFacts read_terminfo(const char* term);
