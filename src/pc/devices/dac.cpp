// The DAC and the palette that mode 3 loads.
#include "pc/devices/dac.h"

void dac_default(Dac& d) {
    // Entries 0-63 are the 64 colours of the EGA: bits 2,1,0 give red, green, blue at 2/3
    // intensity and bits 5,4,3 add 1/3 to each. The rest stay black.
    d.rgb.fill(0);
    for (int i = 0; i < 64; ++i) {
        d.rgb[i * 3 + 0] = static_cast<uint8_t>(((i >> 2) & 1) * 42 + ((i >> 5) & 1) * 21);
        d.rgb[i * 3 + 1] = static_cast<uint8_t>(((i >> 1) & 1) * 42 + ((i >> 4) & 1) * 21);
        d.rgb[i * 3 + 2] = static_cast<uint8_t>((i & 1) * 42 + ((i >> 3) & 1) * 21);
    }
    d.read_index = d.write_index = 0;
    d.read_component = d.write_component = 0;
}

void dac_set_read_index(Dac& d, uint8_t i) {
    d.read_index = i;
    d.read_component = 0;
}

void dac_set_write_index(Dac& d, uint8_t i) {
    d.write_index = i;
    d.write_component = 0;
}

uint8_t dac_read_data(Dac& d) {
    uint8_t v = d.rgb[d.read_index * 3 + d.read_component];
    if (++d.read_component == 3) {
        d.read_component = 0;
        ++d.read_index; // wraps from 255 to 0
    }
    return v;
}

void dac_write_data(Dac& d, uint8_t v) {
    d.rgb[d.write_index * 3 + d.write_component] = v & 0x3F;
    if (++d.write_component == 3) {
        d.write_component = 0;
        ++d.write_index;
    }
}
