// The keyboard BIOS (interrupt 16h) as far as the extended view uses it:
//   AH=01h, 11h  check for a keystroke: the zero flag set when none waits; clear, with AL its
//                character code and AH its scan code, when one does. The keystroke stays in
//                the buffer for the next read.
//   AH=05h       store a keystroke in the buffer (CH its scan code, CL its character code):
//                AL=0, or AL=1 when the buffer is full and the keystroke is dropped. The mouse
//                gives the list its keys this way.
#pragma once

struct Machine;
struct Regs;

void keyboard_bios(Machine& m, Regs& r);
