// The BIOS key buffer: a ring of 16 words of which 15 can be filled.
#include "platform/devices/keyboard.h"

bool keyboard_push(Keyboard& k, KeyStroke s) {
    uint8_t next = static_cast<uint8_t>((k.tail + 1) % k.buffer.size());
    if (next == k.head) return false;
    k.buffer[k.tail] = s;
    k.tail = next;
    return true;
}

bool keyboard_pop(Keyboard& k, KeyStroke& s) {
    if (k.head == k.tail) return false;
    s = k.buffer[k.head];
    k.head = static_cast<uint8_t>((k.head + 1) % k.buffer.size());
    return true;
}

bool keyboard_waiting(const Keyboard& k) {
    return k.head != k.tail;
}

void keyboard_flush(Keyboard& k) {
    k.head = k.tail = 0;
}
