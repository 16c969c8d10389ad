// What the extended view keeps of the mouse between passes of the list: the last left press on
// an entry (its timer tick and the entry), to tell a double click from two clicks.
#pragma once

#include <cstdint>

struct MouseUse {
    bool pressed = false;
    uint32_t press_tick = 0;
    int press_entry = -1;
};
