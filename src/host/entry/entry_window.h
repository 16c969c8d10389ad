// The window as an entry point offers it: lumarock opens one where a display is available;
// lumarock-tty, and a build without the window frontend, never do (CMake picks the source:
// entry_window.cpp or entry_no_window.cpp), so the entry's own code has no branch for it.
#pragma once

#include "pc/frontend_port.h"

#include <memory>
#include <string>

// The window where this entry offers one and a display is there and takes it; null otherwise,
// and the caller goes on to the terminal.
std::unique_ptr<Frontend> open_entry_window();

// What a failure to start the terminal adds to its message: the display this entry would have
// used instead, where it could have used one ("" otherwise).
std::string entry_window_hint();
