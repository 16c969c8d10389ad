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

std::unique_ptr<Frontend> open_entry_window(bool& failed, std::string& error) {
    failed = false;
    if (!display_available()) return nullptr;
    WindowOpenError why;
    if (auto window = make_window_frontend(why)) return window;
    // A display, but no font to show the screen with, stops the program; no window could be
    // opened on this display: the terminal, where there is one.
    failed = why.kind == WindowOpenError::kFont;
    error = why.message;
    return nullptr;
}

std::string entry_window_hint() {
    return display_available() ? "" : " (or a display must be available for the window)";
}
