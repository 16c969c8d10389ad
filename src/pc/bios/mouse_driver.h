// The mouse driver of interrupt 33h, with the wheel as CuteMouse reports it:
//   AX=0000h   reset: AX=FFFFh (installed), BX=2 buttons; the pointer hidden, at the centre;
//   AX=0001h   show the pointer (the level up, at most 0: shown at 0);
//   AX=0002h   hide the pointer (the level down);
//   AX=0003h   BX the buttons down (bit 0 left, 1 right, 2 middle), CX and DX the position in
//              the virtual screen (640×200 in text mode, 8 by 8 a character cell); once the
//              wheel is asked for (11h), BH the wheel's movement since the last call (signed,
//              positive towards the user), which the call takes;
//   AX=0005h   BX a button (0 left, 1 right, 2 middle): AX the buttons down, BX its presses
//              since the last call (which it takes), CX and DX where it was last pressed;
//   AX=0006h   the same for its releases;
//   AX=0011h   wheel check: AX=574Dh ("WM"), CX bit 0 set (a wheel), BX=0; function 3
//              reports the wheel's movement from now on.
// The frontends feed it what the pointer did (mouse_driver_input); it counts for the program
// alone and draws nothing: the host's own pointer shows where it is.
#pragma once

#include <array>
#include <cstdint>

struct Machine;
struct Regs;

namespace mouse_button {
constexpr uint8_t kLeft = 0;
constexpr uint8_t kRight = 1;
constexpr uint8_t kMiddle = 2;
} // namespace mouse_button

// What the pointer did, as a frontend saw it: moved to a place, a button pressed or released
// there, or the wheel turned (steps, positive towards the user). The place is in the virtual
// screen, 640×200.
struct MouseInput {
    enum Kind : uint8_t { Move, Press, Release, Wheel };
    Kind kind = Move;
    int x = 0, y = 0;
    uint8_t button = mouse_button::kLeft;
    int wheel = 0;
};

struct MouseDriver {
    bool installed = true;
    int cursor_level = -1; // 0 shows the pointer, below 0 hides it
    int resets = 0, hides = 0;
    bool wheel_asked = false; // function 11h was called: function 3 reports the wheel in BH
    int16_t x = 320, y = 100;
    uint8_t buttons = 0; // bit per button down
    int wheel = 0;       // steps since function 3 last took them
    struct Count {
        uint16_t count = 0;
        int16_t x = 0, y = 0;
    };
    std::array<Count, 3> presses{}, releases{};
};

// The virtual screen of the text modes.
constexpr int kMouseScreenWidth = 640;
constexpr int kMouseScreenHeight = 200;

void mouse_driver(Machine& m, Regs& r);
void mouse_driver_input(MouseDriver& d, const MouseInput& in);
// Whether the program takes mouse input: it has shown the pointer or asked for the wheel. A
// frontend asks its host for the pointer's reports only then.
inline bool mouse_driver_in_use(const MouseDriver& d) {
    return d.cursor_level >= 0 || d.wheel_asked;
}
