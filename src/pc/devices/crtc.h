// The CRT controller (index port 3D4h, data port 3D5h) and the values latched for display.
#pragma once

#include "pc/devices/ports.h"

#include <array>
#include <cstdint>

// The registers as mode 3 sets them: 80 characters of 16 scan lines, 400 lines, a logical line of
// 40 words (80 cells).
constexpr std::array<uint8_t, 25> kCrtcMode3 = {
    0x5F, 0x4F, 0x50, 0x82, 0x55, 0x81, 0xBF, 0x1F, 0x00, 0x4F, 0x0D, 0x0E, 0x00,
    0x00, 0x00, 0x00, 0x9C, 0x8E, 0x8F, 0x28, 0x1F, 0x96, 0xB9, 0xA3, 0xFF};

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
