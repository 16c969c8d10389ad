// The Machine's clock in nanoseconds: the real monotonic clock, or a virtual one that moves only
// when the headless frontend advances it (so tests run instantly and repeat exactly). After a
// sleep at rest the Machine's time runs behind it for a moment, while the frames that went by
// are run at once (machine_rest.h): clock_now is the Machine's time, the clock's own
// (clock_source_now) less that lag.
#pragma once

#include <cstdint>

struct Clock {
    bool is_virtual = false;
    int64_t virtual_now = 0;
    int64_t lag = 0; // how far the Machine's time is behind, while it catches up
};

int64_t clock_now(const Clock& c);
int64_t clock_source_now(const Clock& c);
void clock_advance_to(Clock& c, int64_t t); // virtual clock only; never moves backwards
