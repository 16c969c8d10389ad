// The mouse driver of interrupt 33h: function 0 (reset) and function 2 (hide the cursor).
#pragma once

#include <cstdint>

struct MouseDriver {
    bool installed = true;
    int cursor_level = -1; // 0 shows the pointer, below 0 hides it
    int resets = 0, hides = 0;
};
