// What the Machine asks of the frontend that shows it (show a frame, take in waiting input, and
// wait until input arrives or the clock reaches a deadline), and the one kind of input a
// frontend gives it: what happened at the keyboard.
#pragma once

#include "pc/devices/clipboard_cells.h"
#include "pc/devices/pc_keys.h"

#include <cstdint>

struct Machine;
struct Frame;

// A key went down or came up, or Ctrl-Break was pressed. A frontend reports only these; the
// Machine's keyboard repeats a held key at the typematic rate and keeps a tapped key's make code
// in port 60h long enough for a program that reads the port once a frame.
struct KeyInput {
    enum Kind : uint8_t { Press, Release, CtrlBreak };
    Kind kind = Press;
    PcKey key{};
    // For a press: the time on the Machine's clock since which the key has really been down,
    // when the frontend learns of a hold only after its start (a terminal that sees a tapped
    // key's repeats). The typematic counts from then. INT64_MAX: the key went down now.
    int64_t down_since = INT64_MAX;
};

inline KeyInput key_press(const PcKey& k, int64_t down_since = INT64_MAX) {
    return {KeyInput::Press, k, down_since};
}
inline KeyInput key_release(const PcKey& k) {
    return {KeyInput::Release, k};
}
inline KeyInput ctrl_break_input() {
    return {KeyInput::CtrlBreak, {}};
}

class Frontend {
  public:
    virtual ~Frontend() = default;
    virtual void present(Machine& m, const Frame& f) = 0;
    // Gives the Machine the input that has arrived (machine_input).
    virtual void pump(Machine& m) = 0;
    // Sleeps until input arrives or the clock reaches the deadline. It gives no input itself
    // (pump does): after a sleep at rest the Machine first runs the frames that went by.
    virtual void wait(Machine& m, int64_t deadline_ns) = 0;
    // Puts the cells on the host's clipboard as text; `bytes` the text's size. A frontend
    // without a clipboard has none.
    virtual ClipboardResult copy_cells(const ClipboardCells& cells, std::size_t& bytes) {
        (void)cells;
        bytes = 0;
        return ClipboardResult::NotHere;
    }
};
