// The VGA sequencer (index port 3C4h, data port 3C5h): the clocking mode register's dot count of
// a character (8 or 9) and the character map select register, which picks the two fonts of the
// character generator that attribute bit 3 chooses between (512 characters when they differ).
#pragma once

#include "pc/devices/ports.h"

#include <array>
#include <cstdint>

// The registers as mode 3 sets them: 9-dot characters, font map 0 for both halves.
constexpr std::array<uint8_t, 5> kSequencerMode3 = {0x03, 0x00, 0x03, 0x00, 0x02};

struct Sequencer {
    uint8_t index = 0;
    std::array<uint8_t, 5> reg{};
};

void sequencer_mode3(Sequencer& s);
uint8_t sequencer_read(const Sequencer& s);
void sequencer_write(Sequencer& s, uint8_t value);

// The character map select register's two fonts (0-7): map A for attribute bit 3 set (bits 5,
// 3, 2), map B for it clear (bits 4, 1, 0).
inline int character_map_a(uint8_t select) {
    return (select >> 5 & 1) << 2 | (select >> 2 & 3);
}
inline int character_map_b(uint8_t select) {
    return (select >> 4 & 1) << 2 | (select & 3);
}
