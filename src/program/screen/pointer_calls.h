// The mouse driver's calls (interrupt 33h) as the extended view's list and viewer make them,
// with the registers that come back.
#pragma once

#include "pc/regs.h"

#include <cstdint>

struct Program;

namespace pointer_button {
constexpr uint16_t kLeft = 0;
constexpr uint16_t kRight = 1;
} // namespace pointer_button

Regs mouse_call(Program& p, uint16_t ax, uint16_t bx = 0);
// The presses (function 05h) or wheel steps (function 03h, BH) since the last call, which the
// call takes.
inline uint16_t mouse_presses(Program& p, uint16_t button) {
    return mouse_call(p, 0x0005, button).bx;
}
inline int8_t mouse_wheel_steps(Program& p) {
    return static_cast<int8_t>(mouse_call(p, 0x0003).bx >> 8);
}
