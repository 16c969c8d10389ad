// The VGA attribute controller: one port 3C0h for index and data, told apart by a flip-flop
// that reading the input status register 3DAh resets to "index"; 3C1h reads the data register.
// Its palette registers lead text colours to the DAC; its mode control register chooses blink or
// bright backgrounds; its horizontal pixel panning shifts the picture left by single pixels.
#pragma once

#include "pc/devices/ports.h"

#include <array>
#include <cstdint>

// The registers as mode 3 sets them: the text palette (colour 6 is DAC entry 14h, colours 8-15
// are 38h-3Fh), line graphics and blink enabled, no pixel panning (08h in 9-dot text).
constexpr std::array<uint8_t, 21> kAttributeMode3 = {0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x14,
                                                     0x07, 0x38, 0x39, 0x3A, 0x3B, 0x3C, 0x3D,
                                                     0x3E, 0x3F, 0x0C, 0x00, 0x0F, 0x08, 0x00};

struct AttributeController {
    uint8_t index = 0;             // bits 0-4 the register, bit 5 the palette address source
    bool data_next = false;        // the flip-flop: the next write to 3C0h is data
    std::array<uint8_t, 21> reg{}; // 00h-0Fh palette, 10h-14h
};

void attribute_controller_mode3(AttributeController& a);
void attribute_controller_write(AttributeController& a, uint8_t value); // port 3C0h
uint8_t attribute_controller_read(const AttributeController& a);        // port 3C1h
inline void attribute_controller_reset_flip_flop(AttributeController& a) {
    a.data_next = false;
}
