// Frame edges of the 70.086 Hz display.
#include "pc/devices/frame_clock.h"

int64_t frame_edge(const FrameClock& f, uint64_t n) {
    // Counting from the origin keeps late wake-ups from adding up.
    return f.origin + static_cast<int64_t>(n) * kFramePeriodNs;
}

int64_t frame_next_event(const FrameClock& f) {
    if (f.in_retrace) {
        int64_t end = frame_edge(f, f.frame) + kRetraceNs;
        // An unseen retrace lasts 1,063,600 ns instead of 63,600.
        return f.retrace_seen ? end : end + kRetraceGraceNs;
    }
    return frame_edge(f, f.frame + 1);
}
