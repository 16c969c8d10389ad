// No window: for lumarock-tty, and for lumarock built without the window frontend.
#include "host/entry/entry_window.h"

std::unique_ptr<Frontend> open_entry_window() {
    return nullptr;
}

std::string entry_window_hint() {
    return "";
}
