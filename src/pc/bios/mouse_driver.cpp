// Interrupt 33h: the mouse driver's functions and what the frontends feed it.
#include "pc/bios/mouse_driver.h"

#include "pc/machine.h"

#include <algorithm>

namespace {

constexpr uint16_t kInstalled = 0xFFFF;
constexpr uint16_t kButtons = 2;
constexpr uint16_t kWheelSignature = 0x574D; // "WM"
constexpr uint16_t kHasWheel = 0x0001;

// The two counters outlive the reset, including the one mouse_driver has just added; everything
// else returns to the struct's defaults.
void reset(MouseDriver& d, Regs& r) {
    const int resets = d.resets, hides = d.hides;
    d = MouseDriver{};
    d.resets = resets;
    d.hides = hides;
    r.ax = kInstalled;
    r.bx = kButtons;
}

// Presses or releases of one button since the last call, which the call takes.
void button_count(MouseDriver& d, std::array<MouseDriver::Count, 3>& counts, Regs& r) {
    const uint16_t button = r.bx;
    r.ax = d.buttons;
    // A button number above 2 gets zero counts and place, though AX still tells the buttons held.
    if (button >= counts.size()) {
        r.bx = r.cx = r.dx = 0;
        return;
    }
    MouseDriver::Count& c = counts[button];
    r.bx = c.count;
    r.cx = static_cast<uint16_t>(c.x);
    r.dx = static_cast<uint16_t>(c.y);
    // Only the count is taken: a second call without new events gives BX=0 and the same last
    // place.
    c.count = 0;
}

} // namespace

void mouse_driver(Machine& m, Regs& r) {
    MouseDriver& d = m.mouse;
    if (r.ax == 0x0000) ++d.resets; // asked for, installed or not
    if (!d.installed) return;
    switch (r.ax) {
        case 0x0000: reset(d, r); break;
        // The level never rises above 0, so surplus shows are not saved up; after two hides (-2)
        // it takes two shows to return to 0.
        case 0x0001: d.cursor_level = std::min(d.cursor_level + 1, 0); break;
        case 0x0002:
            ++d.hides;
            --d.cursor_level;
            break;
        case 0x0003: {
            uint16_t bx = d.buttons;
            if (d.wheel_asked) {
                // The wheel goes into BH as a signed byte, the buttons staying in BL: one step of
                // -1 with button 0 held gives BX=FF01h. Steps beyond the byte's range are dropped,
                // not kept for the next call: 200 reads as 127, then 0.
                const int steps = std::clamp(d.wheel, -128, 127);
                bx = static_cast<uint16_t>(bx | (static_cast<uint8_t>(steps) << 8));
                d.wheel = 0;
            }
            r.bx = bx;
            r.cx = static_cast<uint16_t>(d.x);
            r.dx = static_cast<uint16_t>(d.y);
            break;
        }
        case 0x0005: button_count(d, d.presses, r); break;
        case 0x0006: button_count(d, d.releases, r); break;
        case 0x0011:
            d.wheel_asked = true;
            d.wheel = 0; // counted from now on
            r.ax = kWheelSignature;
            r.bx = 0;
            r.cx = kHasWheel;
            break;
        default: break;
    }
}

void mouse_driver_input(MouseDriver& d, const MouseInput& in) {
    d.x = static_cast<int16_t>(std::clamp(in.x, 0, kMouseScreenWidth - 1));
    d.y = static_cast<int16_t>(std::clamp(in.y, 0, kMouseScreenHeight - 1));
    // Buttons above 2 share the last bit and, below, the last counter, which keeps the index
    // inside the three-element arrays.
    const uint8_t bit = static_cast<uint8_t>(1u << std::min<uint8_t>(in.button, 2));
    auto count = [&](MouseDriver::Count& c) {
        // Stops at the largest 16-bit value instead of wrapping to 0; the place is still updated.
        if (c.count < 0xFFFF) ++c.count;
        c.x = d.x;
        c.y = d.y;
    };
    switch (in.kind) {
        case MouseInput::Move: break;
        case MouseInput::Press:
            d.buttons |= bit;
            count(d.presses[std::min<uint8_t>(in.button, 2)]);
            break;
        case MouseInput::Release:
            d.buttons &= static_cast<uint8_t>(~bit);
            count(d.releases[std::min<uint8_t>(in.button, 2)]);
            break;
        // Steps add up until function 03h takes them or 11h clears them, held within 1000 either
        // way while nobody reads them.
        case MouseInput::Wheel: d.wheel = std::clamp(d.wheel + in.wheel, -1000, 1000); break;
    }
}
