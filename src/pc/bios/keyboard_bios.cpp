// Interrupt 16h: a keystroke stored in the BIOS buffer.
#include "pc/bios/keyboard_bios.h"

#include "pc/machine.h"

void keyboard_bios(Machine& m, Regs& r) {
    if (r.ah() != 0x05) return;
    r.set_al(keyboard_push(m.keyboard, KeyStroke{r.cl(), r.ch()}) ? 0 : 1);
}
