// The BIOS data area.
#include "platform/devices/bios_data.h"

void bios_data_default(BiosData& b) {
    b.bytes.fill(0);
    // Equipment word: floppy drives installed (bit 0), 80x25 colour (bits 5-4 = 10b),
    // one floppy drive (bits 7-6 = 0).
    b.bytes[0x10] = 0x21;
    b.bytes[0x11] = 0x00;
    b.bytes[0x49] = 0x03; // video mode
    b.bytes[0x4A] = 80;   // columns
    b.bytes[0x84] = 24;   // rows - 1
}

void bios_set_floppies(BiosData& b, int count) {
    if (count < 1) count = 1;
    if (count > 4) count = 4;
    b.bytes[0x10] = static_cast<uint8_t>((b.bytes[0x10] & 0x3F) | ((count - 1) << 6));
}
