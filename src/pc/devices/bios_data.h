// The BIOS data area at segment 0040h (256 bytes); the equipment word stands at offset 10h.
#pragma once

#include "pc/devices/ports.h"

#include <array>
#include <cstdint>

struct BiosData {
    std::array<uint8_t, 256> bytes{};
};

void bios_data_default(BiosData& b);            // one floppy drive, 80x25 colour
void bios_set_floppies(BiosData& b, int count); // 1 to 4: bits 7 and 6 of the equipment word
