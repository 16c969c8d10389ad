// Interrupt 1Ah: the timer ticks from the Machine's clock.
#include "pc/bios/clock_bios.h"

#include "pc/machine.h"

void clock_bios(Machine& m, Regs& r) {
    if (r.ah() != 0x00) return;
    const int64_t since = clock_now(m.clock) - m.frame_clock.origin;
    // By milliseconds, so that the product stays in range for centuries.
    const uint64_t ms = static_cast<uint64_t>(since > 0 ? since / 1000000 : 0);
    const uint64_t ticks = ms * kTimerHz / (kTimerDivisor * 1000);
    r.cx = static_cast<uint16_t>(ticks >> 16);
    r.dx = static_cast<uint16_t>(ticks);
    r.set_al(0);
}
