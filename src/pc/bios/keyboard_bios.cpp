// Interrupt 16h: the keystroke that waits in the BIOS buffer, looked at without taking it, and a
// keystroke stored there.
#include "pc/bios/keyboard_bios.h"

#include "pc/machine.h"
#include "pc/regs.h"

void keyboard_bios(Machine& m, Regs& r) {
    if (r.ah() == 0x05) {
        ++m.activity;
        r.set_al(keyboard_push(m.keyboard, KeyStroke{r.cl(), r.ch()}) ? 0 : 1);
        return;
    }
    if (r.ah() != 0x01 && r.ah() != 0x11) return;
    m.poll();
    const Keyboard& k = m.keyboard;
    r.zero = k.head == k.tail;
    if (r.zero) return;
    const KeyStroke& s = k.buffer[k.head];
    r.ax = static_cast<uint16_t>(s.scan << 8 | s.ch);
}
