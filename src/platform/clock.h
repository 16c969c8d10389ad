// The Machine's clock in nanoseconds: the real monotonic clock, or a virtual one that moves only
// when the headless frontend advances it (so tests run instantly and repeat exactly).
#pragma once

#include <cstdint>

struct Clock {
    bool is_virtual = false;
    int64_t virtual_now = 0;
};

int64_t clock_now(const Clock& c);
void clock_advance_to(Clock& c, int64_t t); // virtual clock only; never moves backwards
