// When a key typed in the terminal went down and came up, for the Machine's keyboard. Where the
// terminal reports releases (kitty protocol) they are exact. Elsewhere a key comes once, then
// after the terminal's autorepeat delay (typically 250-660 ms) again and again: a key that comes
// once is a tap, pressed and released at once; when its repeats come it is down again, held
// since its first press, until they stop. Pure: time is given, input for the Machine comes out.
#pragma once

#include "host/terminal/input/key_decoder.h"
#include "pc/frontend_port.h"

#include <array>
#include <cstdint>
#include <vector>

// A key the terminal sends once is released after this: about as long as a quick tap, and short
// enough that the viewer's glide after it moves the view less than one text row (at most 7
// frames with its make code: 14 scan lines).
constexpr int64_t kTapHoldNs = 95000000;
// No terminal repeats a key sooner than this after its press: the same key again before it is
// typed again (a burst of keys, or quick taps).
constexpr int64_t kMinRepeatDelayNs = 180000000;
// The same key again later, but within this time of its first press, is its first repeat (or a
// second tap); later still it is a new press.
constexpr int64_t kFirstRepeatWaitNs = 700000000;
// A key whose repeats come is released when the next one is this late.
constexpr int64_t kNextRepeatWaitNs = 150000000;

struct KeyHold {
    enum Phase : uint8_t {
        Idle,
        Tap,     // pressed, released after kTapHoldNs unless it comes again
        Tapped,  // released; coming again soon it is the first repeat of its last coming
        Second,  // down again: a second tap, or the first repeat if more follow
        Repeated // down, its repeats coming
    };
    Phase phase = Idle;
    PcKey key{};
    int64_t first_press = 0; // the press its repeats would follow
    int64_t last = 0;        // when the key last came
    int64_t until = 0;       // when the phase ends
    // The keys whose press the terminal reported and whose release it has not, by make code
    // (extended keys from 80h): a release of any other key acts on nothing.
    std::array<bool, 256> reported_down{};
};

// A key event from the decoder (a press, repeat or release; Ctrl-Break) at time now.
void key_hold_event(KeyHold& h, const KeyEvent& e, int64_t now, std::vector<KeyInput>& out);
// Releases a key whose repeats have stopped, and ends a tap's wait for its repeat.
void key_hold_tick(KeyHold& h, int64_t now, std::vector<KeyInput>& out);
// Releases the key now, if it is down.
void key_hold_release(KeyHold& h, std::vector<KeyInput>& out);
// When key_hold_tick has something to do, or INT64_MAX.
int64_t key_hold_deadline(const KeyHold& h);
