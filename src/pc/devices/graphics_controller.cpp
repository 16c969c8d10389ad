// The graphics controller's registers as mode 3 sets them, and their access through 3CEh/3CFh.
#include "pc/devices/graphics_controller.h"

void graphics_controller_mode3(GraphicsController& g) {
    g.reg = {0x00, 0x00, 0x00, 0x00, 0x00, 0x10, 0x0E, 0x00, 0xFF}; // odd/even, B8000h 32K
    g.index = 0;
}

uint8_t graphics_controller_read(const GraphicsController& g) {
    return g.index < g.reg.size() ? g.reg[g.index] : 0xFF;
}

void graphics_controller_write(GraphicsController& g, uint8_t value) {
    if (g.index < g.reg.size()) g.reg[g.index] = value;
}
