// The CRT controller (index port 3D4h, data port 3D5h) and the values latched for display.
#pragma once

#include "platform/devices/ports.h"

#include <array>
#include <cstdint>

struct Crtc {
    uint8_t index = 0;
    std::array<uint8_t, 25> reg{}; // by index, 00h to 18h
    uint16_t latched_start = 0;    // taken when a vertical retrace begins
    uint8_t latched_preset = 0;    // taken when the display of a frame begins
};

void crtc_mode3(Crtc& c);
uint8_t crtc_read(const Crtc& c);
void crtc_write(Crtc& c, uint8_t value);
uint16_t crtc_start_address(const Crtc& c);
uint16_t crtc_cursor_location(const Crtc& c);
void crtc_set_cursor_location(Crtc& c, uint16_t cell);
