// The mouse in the viewer, in the extended view: each wheel step gives the momentum scroll an
// impulse (a step glides about three rows before friction stops it; steps add up to the top
// speed), and the right button leaves the view as Escape does.
#pragma once

#include <cstdint>

struct Program;

constexpr int32_t kWheelImpulse = 3000;

// One look at the mouse in a frame of the scroll; `down_open` and `up_open` say whether the
// view may gain speed that way. True when the right button was pressed.
bool wheel_frame(Program& p, bool down_open, bool up_open);
// Forgets the presses and wheel steps counted during the view, so the list does not act on them.
void forget_pointer(Program& p);
