// The window where a display is available: for lumarock built with the window frontend.
#include "host/entry/entry_window.h"

#include "host/window/window_frontend.h"

#include <cstdlib>

namespace {

bool display_available() {
    const char* x = std::getenv("DISPLAY");
    const char* w = std::getenv("WAYLAND_DISPLAY");
    return (x && *x) || (w && *w);
}

} // namespace

std::unique_ptr<Frontend> open_entry_window() {
    if (!display_available()) return nullptr;
    // No window could be opened on this display: the terminal, where there is one.
    WindowOpenError why;
    return make_window_frontend(why);
}

std::string entry_window_hint() {
    return display_available() ? "" : " (or a display must be available for the window)";
}
