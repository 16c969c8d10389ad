// Real time for end-to-end tests: the steady clock, seconds since a moment, and a sleep.
#pragma once

#include <chrono>
#include <thread>

using WallClock = std::chrono::steady_clock;

inline double seconds_since(WallClock::time_point t0) {
    return std::chrono::duration<double>(WallClock::now() - t0).count();
}

inline void sleep_ms(int ms) {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}
