/*
 * One Regs carries the request into interrupt 33h and the results back.
 */
#include "program/screen/pointer_calls.h"

#include "program/records/program.h"

Regs mouse_call(Program& p, uint16_t ax, uint16_t bx) {
    Regs r;
    r.ax = ax;
    r.bx = bx;
    p.m.intr(0x33, r);
    return r;
}
