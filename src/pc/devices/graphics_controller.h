// The VGA graphics controller (index port 3CEh, data port 3CFh), as far as text needs it: the
// miscellaneous register's memory map select, which decides where the CPU sees video memory and
// how much of it. Mode 3 selects B8000h with 32 KiB; map 00 opens all 128 KiB of text memory
// (64K cells: planes 0 and 1 of the VGA's 256 KiB) at A0000h.
#pragma once

#include "pc/devices/ports.h"

#include <array>
#include <cstdint>

enum class MemoryMap : uint8_t { A0000_128K = 0, A0000_64K = 1, B0000_32K = 2, B8000_32K = 3 };

struct GraphicsController {
    uint8_t index = 0;
    std::array<uint8_t, 9> reg{};
};

void graphics_controller_mode3(GraphicsController& g);
uint8_t graphics_controller_read(const GraphicsController& g);
void graphics_controller_write(GraphicsController& g, uint8_t value);
inline MemoryMap graphics_memory_map(const GraphicsController& g) {
    return static_cast<MemoryMap>(g.reg[graphics_reg::kMiscellaneous] >> 2 & 3);
}
