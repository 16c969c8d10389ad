// The title that tells where the program is: "Lumarock — " and the real host path of the
// current directory, followed through every change of directory. A name can hold any byte:
// every control character and invalid UTF-8 in it is made harmless before it goes out.
#pragma once

#include <string>
#include <string_view>

class DosBackend;

// The text made safe to show: each invalid UTF-8 byte, control character (C0, DEL, C1) and
// direction override becomes U+FFFD; where the title cannot be UTF-8, everything beyond ASCII
// becomes "?". A long text keeps its end, the most particular part of a path.
std::string harmless_title_text(std::string_view raw, bool utf8);
// The same for a message to a terminal in UTF-8 (a name on standard error): every character
// kept, none shortened.
std::string harmless_text(std::string_view raw);
// The whole title for a host path.
std::string place_title(std::string_view host_path, bool utf8);

// Where the program was when last asked.
struct PlaceTracker {
    bool known = false;
    unsigned drive = 0;
    std::string dir; // the DOS path on that drive
};

// True when the current directory differs from the last time (or is asked for the first
// time), with its host path; false, path untouched, otherwise or where it has no host path.
bool place_changed(PlaceTracker& t, DosBackend* dos, std::string& host_path);
