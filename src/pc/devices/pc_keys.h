// The keys of the PC keyboard as the frontends report them: set-1 make code (with the E0h
// prefix for the grey keys) and the BIOS keystroke that a press enters into the buffer.
#pragma once

#include <cstdint>

struct PcKey {
    uint8_t make = 0;      // set-1 make code; the break code is make + 80h
    bool extended = false; // grey key: E0h is sent before make and break
    uint8_t ch = 0;        // BIOS character code (0 for extended keys)
    uint8_t scan = 0;      // BIOS scan code
};

enum class Key : uint8_t {
    Escape,
    Enter,
    Backspace,
    Tab,
    Up,
    Down,
    Left,
    Right,
    PageUp,
    PageDown,
    Home,
    End,
    Insert,
    Delete,
    F1,
    F2,
    F3,
    F4,
    F5,
    F6,
    F7,
    F8,
    F9,
    F10,
    F11,
    F12,
    Keypad5,
};

// A named key; grey selects the cursor-block key over the keypad one where both exist.
PcKey pc_key(Key k, bool grey = true);
// A printable character typed on a US layout (shift and control as needed): its make code and
// keystroke; characters outside 20h..7Eh give make code 0 and the character as it is.
// The space bar sends keypad 5's make code (4Ch) with the keystroke of a space: a program that
// reads port 60h finds keypad 5 on every keyboard, also on those without a keypad.
PcKey pc_char_key(uint8_t ascii);
// The key with Alt held: the BIOS gives 0 and the scan code (78h-83h for the digits, '-' and
// '='); a character without a key of its own gives no keystroke.
PcKey pc_alt_key(PcKey k);
// A key of the numeric keypad with Num Lock on, by the character it types ('0'-'9', '.', '*',
// '-', '+', '/'): the keypad's make code and the character; 0 gives make code 0.
PcKey pc_keypad_char(uint8_t c);
// The same physical key: the same make code, with or without the E0h prefix.
bool pc_same_key(const PcKey& a, const PcKey& b);
// Shift, Ctrl, Alt and the lock keys: they enter nothing in the buffer and do not repeat.
bool pc_key_is_modifier(const PcKey& k);
