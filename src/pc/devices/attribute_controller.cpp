// The attribute controller's registers as mode 3 sets them, and their access through 3C0h/3C1h.
#include "pc/devices/attribute_controller.h"

void attribute_controller_mode3(AttributeController& a) {
    a.reg = kAttributeMode3;
    a.index = attribute_reg::kPaletteAddressSource;
    a.data_next = false;
}

void attribute_controller_write(AttributeController& a, uint8_t value) {
    if (!a.data_next) {
        // Bit 5, the palette address source, is kept with the index and masked off when a register
        // is picked.
        a.index = value & 0x3F;
    } else {
        const uint8_t i = a.index & 0x1F;
        // Palette registers hold six bits. Data for an index above 14h is dropped, yet the
        // flip-flop still turns.
        if (i < a.reg.size()) a.reg[i] = i < 16 ? value & 0x3F : value;
    }
    a.data_next = !a.data_next;
}

uint8_t attribute_controller_read(const AttributeController& a) {
    const uint8_t i = a.index & 0x1F;
    return i < a.reg.size() ? a.reg[i] : 0x00;
}
