// The vertical retrace at 70.086 Hz and the input status register 3DAh (bit 3: retrace).
// A retrace begins at every frame edge; it lasts a moment, and at least until a read of 3DAh
// has seen it (or a grace time passed), so a program that wakes late never misses one.
#pragma once

#include <cstdint>

constexpr int64_t kFramePeriodNs = 14268184; // 1 s / 70.086
constexpr int64_t kRetraceNs = 63600;        // 2 of the 449 lines of a frame
constexpr int64_t kRetraceGraceNs = 1000000;

struct FrameClock {
    int64_t origin = 0; // clock time of frame edge 0
    uint64_t frame = 0; // index of the last retrace begun
    bool in_retrace = false;
    bool retrace_seen = false;
    uint64_t presented = 0; // frames presented so far
};

int64_t frame_edge(const FrameClock& f, uint64_t n);
// The next clock time at which the retrace state can change.
int64_t frame_next_event(const FrameClock& f);
