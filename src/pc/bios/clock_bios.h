// The BIOS time of day, interrupt 1Ah:
//   AH=00h   CX:DX the timer ticks (18.2 a second: the timer's 1 193 182 Hz over 65 536) since
//            the Machine was powered on, AL=0 (no midnight has passed).
#pragma once

#include <cstdint>

struct Machine;
struct Regs;

constexpr int64_t kTimerHz = 1193182;
constexpr int64_t kTimerDivisor = 65536;

void clock_bios(Machine& m, Regs& r);
