// The BIOS data area.
#include "pc/devices/bios_data.h"

void bios_data_default(BiosData& b) {
    b.bytes.fill(0);
    // Equipment word: floppy drives installed (bit 0), 80x25 colour (bits 5-4 = 10b),
    // one floppy drive (bits 7-6 = 0).
    b.bytes[bios_data::kEquipmentWord] = 0x21;
    b.bytes[bios_data::kEquipmentWord + 1] = 0x00;
    b.bytes[bios_data::kVideoMode] = 0x03;
    b.bytes[bios_data::kColumns] = 80;
    b.bytes[bios_data::kRowsLessOne] = 24;
}

void bios_set_floppies(BiosData& b, int count) {
    if (count < 1) count = 1;
    if (count > 4) count = 4;
    b.bytes[bios_data::kEquipmentWord] =
        static_cast<uint8_t>((b.bytes[bios_data::kEquipmentWord] & 0x3F) | ((count - 1) << 6));
}
