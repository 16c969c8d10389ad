// A frame's bytes on their way to a terminal that may be slower than the frames: written as far
// as the terminal takes them without waiting, the rest kept and sent on later tries. While they
// are on their way no new frame is made; the frontend keeps only the newest screen and sends it
// once the terminal has taken the last one, so frames are dropped and never pile up, and the
// screen the next frame is diffed against is always the one the terminal got whole.
#pragma once

#include <cstddef>
#include <string>

struct PendingOutput {
    std::string bytes;
    std::size_t sent = 0;
};

enum class OutputState { Done, Waiting, Gone };

// Whether bytes are still on their way.
bool output_busy(const PendingOutput& o);
// Sends what the terminal takes now; Done when nothing is left.
OutputState output_flush(PendingOutput& o);
// Sends the rest, waiting up to the given time for a slow terminal; false when it could not.
bool output_finish(PendingOutput& o, int timeout_ms);
// Drops what is left (the screen it was drawing has to be drawn again).
void output_drop(PendingOutput& o);
