// The keyboard BIOS, interrupt 16h, as far as a program needs it beside the console's key reads:
//   AH=05h   store a keystroke in the BIOS buffer (CH its scan code, CL its character code):
//            AL=0, or AL=1 when the buffer is full and the keystroke is dropped.
// A mouse or a macro feeds the program its keys this way.
#pragma once

struct Machine;
struct Regs;

void keyboard_bios(Machine& m, Regs& r);
