// The keyboard: the controller's data port 60h (the last byte the keyboard sent), the BIOS key
// buffer (15 keystrokes of character code and scan code, as on the PC), the typematic that
// repeats a held key, the shortest time a make code stays in port 60h (and, for a program that
// reads the port, until it has read it), and the bound on input held back for it (a paste or a
// stuck key never grows memory).
#pragma once

#include "pc/devices/frame_clock.h"
#include "pc/frontend_port.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <vector>

// The PC's typematic after power-on: first repeat after 500 ms, then 10.9 a second.
constexpr int64_t kTypematicDelayNs = 500000000;
constexpr int64_t kTypematicPeriodNs = 91743119;
// A key's make code stays in port 60h at least this long (two frames) before its break code
// follows, so that a program that samples the port once a frame sees even the shortest tap (a
// window system can deliver a press and its release together).
constexpr int64_t kShortestHoldNs = 2 * kFramePeriodNs;
// A program that reads port 60h (it did within kPortReaderNs before a key's press, or has since)
// reads the key's make code before its break code follows, however late it comes to the port:
// the make code stays a frame past the first read (a program that read it within the first
// frame sees nothing new), but never longer than kReadWaitNs after the press. A program that
// takes its keys from the BIOS buffer alone holds no key back, nor, kPortReaderNs after it
// stopped reading the port, one that did (the list after a view).
constexpr int64_t kPortReaderNs = 100000000;
constexpr int64_t kReadWaitNs = 500000000;

// Input held back at most: the presses and releases of 15 keystrokes, what fills the BIOS buffer.
// The frontends bound what waits for the Machine's thread the same way.
constexpr std::size_t kHeldBackLimit = 30;

// Bounds a queue of key input. When it is full a press is dropped, and so is a release, unless
// its key is down by what was let through, so that no key is left down; Ctrl-Break always goes.
struct KeyQueueBound {
    std::vector<PcKey> down; // keys pressed by what was let through and not released
    bool admit(const KeyInput& in, bool full);
};

struct KeyStroke {
    uint8_t ch = 0;   // character code; 0 for an extended key
    uint8_t scan = 0; // scan code
};

struct Keyboard {
    uint8_t port60 = 0;
    std::array<KeyStroke, 16> buffer{}; // a ring with one slot kept free: 15 keystrokes
    uint8_t head = 0, tail = 0;
    bool break_flag = false; // Ctrl-Break seen, not yet acted on
    int64_t break_at = 0;    // when it was seen

    // The typematic repeats the last key pressed (modifiers aside) while it is down.
    bool repeating = false;
    PcKey repeat_key{};
    int64_t next_repeat = 0;
    int64_t last_stroke = 0; // when repeat_key last entered the buffer
    // The last key pressed while it is down, and when its make code reached port 60h.
    bool pressed_down = false;
    PcKey pressed_key{};
    int64_t pressed_at = 0;
    // When the program last read port 60h, and when it first read that key's make code there
    // (INT64_MAX until it has).
    int64_t port_read_at = INT64_MIN;
    int64_t make_read_at = INT64_MAX;
    // How much longer the make code of that key stays in port 60h after its release: the time
    // it was missing from the port while the key was down (a hold its frontend learnt late).
    int64_t owed = 0;
    // The last release.
    PcKey released_key{};
    int64_t released_at = INT64_MIN;
    // Input held back behind a release that came too soon, in order, with when it came.
    struct Held {
        KeyInput in;
        int64_t arrived;
    };
    std::deque<Held> waiting; // at most kHeldBackLimit, and the releases of keys down
    KeyQueueBound bound;
};

bool keyboard_push(Keyboard& k, KeyStroke s); // false when the buffer is full (key dropped)
bool keyboard_pop(Keyboard& k, KeyStroke& s);
bool keyboard_waiting(const Keyboard& k);
void keyboard_flush(Keyboard& k);

// Input from a frontend at time now. A press sends the make code (E0h first for a grey key),
// enters its keystroke and starts the typematic; a release stops the typematic and sends the
// break code (make + 80h), once the make code has been in port 60h for kShortestHoldNs and for
// the time it owes, and has been read by a program that reads the port (kReadWaitNs). A press of a
// key that is down already, telling since when it has been down, only sets its typematic and what
// it owes by that time. Any further input ends what is owed. Ctrl-Break sets the break flag at
// once, ahead of input held back; input beyond the bound on what is held back is dropped
// (KeyQueueBound).
void keyboard_input(Keyboard& k, const KeyInput& in, int64_t now);
// The program reads port 60h at time now.
void keyboard_port_read(Keyboard& k, int64_t now);
// Brings the keyboard up to now: held-back input whose time has come, typematic repeats.
void keyboard_tick(Keyboard& k, int64_t now);
// When keyboard_tick next has something to do, or INT64_MAX.
int64_t keyboard_deadline(const Keyboard& k);
