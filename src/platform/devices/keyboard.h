// The keyboard: the controller's data port 60h (the last byte the keyboard sent) and the
// BIOS key buffer (15 keystrokes of character code and scan code, as on the PC).
#pragma once

#include <array>
#include <cstdint>

struct KeyStroke {
    uint8_t ch = 0;   // character code; 0 for an extended key
    uint8_t scan = 0; // scan code
};

struct Keyboard {
    uint8_t port60 = 0;
    std::array<KeyStroke, 16> buffer{}; // a ring with one slot kept free: 15 keystrokes
    uint8_t head = 0, tail = 0;
    bool break_flag = false; // Ctrl-Break seen, not yet acted on
};

bool keyboard_push(Keyboard& k, KeyStroke s); // false when the buffer is full (key dropped)
bool keyboard_pop(Keyboard& k, KeyStroke& s);
bool keyboard_waiting(const Keyboard& k);
void keyboard_flush(Keyboard& k);
