// The viewer's wheel and right button, through the mouse driver (interrupt 33h).
#include "program/viewer/wheel_scroll.h"

#include "program/records/program.h"
#include "program/screen/pointer_calls.h"
#include "program/viewer/momentum_scroll.h"

#include <algorithm>

bool wheel_frame(Program& p, bool down_open, bool up_open) {
    ViewerState& v = p.viewer;
    const int8_t steps = mouse_wheel_steps(p);
    if (steps > 0 && down_open)
        v.velocity = std::min(v.velocity + steps * kWheelImpulse, kTopSpeed);
    if (steps < 0 && up_open) v.velocity = std::max(v.velocity + steps * kWheelImpulse, -kTopSpeed);
    return mouse_presses(p, pointer_button::kRight) > 0;
}

void forget_pointer(Program& p) {
    mouse_presses(p, pointer_button::kLeft);
    mouse_presses(p, pointer_button::kRight);
    mouse_wheel_steps(p);
}
