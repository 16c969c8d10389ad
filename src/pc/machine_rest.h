// Rest: whether the program has settled into doing the same thing every frame (the state it
// leaves at each retrace unchanged, no DOS call, console output or key taken in between), and
// the next frame at which the screen would change all the same (blink or cursor phase). At rest
// the Machine sleeps until then (or input, or a deadline) and afterwards runs the frames that
// went by at once, on its own time, so the program sees every frame at its time as always.
#pragma once

#include "pc/devices/video_memory.h"

#include <array>
#include <cstdint>
#include <vector>

struct Machine;

struct RestWatch {
    // The state at the last retrace's start. The copy of the text memory in view is made at the
    // first retrace, so that a Machine that never runs a frame (a render) never touches it.
    std::vector<uint8_t> text;
    std::array<uint8_t, 25> crtc{};
    std::array<uint8_t, 768> dac{};
    std::array<uint8_t, 256> bios{};
    std::array<uint8_t, 16> small{}; // indices, keyboard and console state
    uint64_t calls = 0;              // activity other than register writes
    int quiet_frames = 0;            // retraces since which nothing changed
};

// Frames with nothing changed before the Machine counts the program at rest.
constexpr int kQuietFramesForRest = 4;
// The longest sleep at rest, in frames, where nothing on the screen changes (under 5 a second).
constexpr uint64_t kRestFrames = 16;

// At the start of each retrace: compares the state with the last one's.
void rest_note_frame(Machine& m);
bool rest_at(const Machine& m);
// The clock time of the next frame edge whose frame may look different without the program
// doing anything: the next blink phase where a character blinks, the next cursor phase where the
// cursor shows, else kRestFrames on.
int64_t rest_next_visible_change(const Machine& m);
