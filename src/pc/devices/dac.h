// The VGA DAC: 256 entries of red, green and blue (6 bits each), read index 3C7h,
// write index 3C8h, data 3C9h with the three-component auto-increment.
#pragma once

#include "pc/devices/attribute_controller.h"

#include <array>
#include <cstdint>

struct Dac {
    std::array<uint8_t, 768> rgb{};
    uint8_t read_index = 0, read_component = 0;
    uint8_t write_index = 0, write_component = 0;
};

void dac_default(Dac& d); // the palette that mode 3 loads
void dac_set_read_index(Dac& d, uint8_t i);
void dac_set_write_index(Dac& d, uint8_t i);
uint8_t dac_read_data(Dac& d);
void dac_write_data(Dac& d, uint8_t v);

// Text attributes reach the DAC through the attribute controller's palette registers;
// these are the ones mode 3 sets (colour 6 is DAC entry 14h, colours 8-15 are 38h-3Fh).
inline constexpr std::array<uint8_t, 16> kTextPaletteRegisters = [] {
    std::array<uint8_t, 16> p{};
    for (int i = 0; i < 16; ++i) p[i] = kAttributeMode3[i];
    return p;
}();
