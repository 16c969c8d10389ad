// Held keys inferred from a terminal that reports no releases: a key counts as held while its
// repeats arrive (the typematic delay before the first repeat bridged) and as released once they
// stop. Pure: time is given, actions for the Machine come out.
#pragma once

#include "platform/devices/pc_keys.h"

#include <cstdint>
#include <vector>

struct KeyAction {
    enum Kind : uint8_t { Press, Repeat, Release };
    Kind kind = Press;
    PcKey key{};
};

// A first press is held this long waiting for the first repeat (typematic delays are about
// 250-660 ms); after a repeat, the key is released when the next one is this late.
constexpr int64_t kFirstRepeatWaitNs = 600000000;
constexpr int64_t kNextRepeatWaitNs = 150000000;

struct KeyHold {
    bool held = false;
    PcKey key{};
    bool repeating = false;
    int64_t release_at = 0;
};

bool same_key(const PcKey& a, const PcKey& b);

// A key arrived from the terminal: a press, or a repeat of the key held.
void key_hold_input(KeyHold& h, const PcKey& k, int64_t now, std::vector<KeyAction>& out);
// Releases the held key once its repeats have stopped.
void key_hold_tick(KeyHold& h, int64_t now, std::vector<KeyAction>& out);
// Releases the held key now (another key was pressed, or the terminal reported the release).
void key_hold_release(KeyHold& h, std::vector<KeyAction>& out);
// When key_hold_tick will release the held key, or INT64_MAX.
int64_t key_hold_deadline(const KeyHold& h);
