// The CRT controller's registers as mode 3 sets them, and their access through 3D4h/3D5h.
#include "pc/devices/crtc.h"

void crtc_mode3(Crtc& c) {
    c.reg = kCrtcMode3;
    c.index = 0;
    // The latched values are cleared with the registers, so none from before the mode set outlives
    // it.
    c.latched_start = 0;
    c.latched_preset = 0;
}

uint8_t crtc_read(const Crtc& c) {
    // An index above 18h has no register: it reads as FFh, and crtc_write drops its data.
    return c.index < c.reg.size() ? c.reg[c.index] : 0xFF;
}

void crtc_write(Crtc& c, uint8_t value) {
    if (c.index < c.reg.size()) c.reg[c.index] = value;
}

uint16_t crtc_start_address(const Crtc& c) {
    return static_cast<uint16_t>((c.reg[crtc_reg::kStartAddressHigh] << 8) |
                                 c.reg[crtc_reg::kStartAddressLow]);
}

uint16_t crtc_cursor_location(const Crtc& c) {
    return static_cast<uint16_t>((c.reg[crtc_reg::kCursorLocationHigh] << 8) |
                                 c.reg[crtc_reg::kCursorLocationLow]);
}

void crtc_set_cursor_location(Crtc& c, uint16_t cell) {
    // Splits the cell as crtc_cursor_location joins it: 2000 (07D0h) becomes 07h and D0h.
    c.reg[crtc_reg::kCursorLocationHigh] = static_cast<uint8_t>(cell >> 8);
    c.reg[crtc_reg::kCursorLocationLow] = static_cast<uint8_t>(cell & 0xFF);
}
