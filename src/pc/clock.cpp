// The real and the virtual clock, and the Machine's time behind them while it catches up.
#include "pc/clock.h"

#include <chrono>

int64_t clock_source_now(const Clock& c) {
    if (c.is_virtual) return c.virtual_now;
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

int64_t clock_now(const Clock& c) {
    return clock_source_now(c) - c.lag;
}

void clock_advance_to(Clock& c, int64_t t) {
    if (c.is_virtual && t > c.virtual_now) c.virtual_now = t;
}
