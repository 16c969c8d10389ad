// The screen a frame shows, read once for all who show it.
#include "platform/devices/screen_readout.h"

#include "platform/devices/dac.h"
#include "platform/frame.h"

uint32_t dac_to_xrgb(const uint8_t* rgb) {
    auto scale = [](uint8_t v) { return (static_cast<uint32_t>(v & 0x3F) * 255 + 31) / 63; };
    return scale(rgb[0]) << 16 | scale(rgb[1]) << 8 | scale(rgb[2]);
}

std::array<uint32_t, 16> text_palette(const uint8_t* dac) {
    std::array<uint32_t, 16> p{};
    for (int i = 0; i < 16; ++i) p[i] = dac_to_xrgb(dac + kTextPaletteRegisters[i] * 3);
    return p;
}

void screen_readout(const Frame& f, ScreenReadout& out) {
    out.start_address = f.start_address;
    out.first_line = f.preset_row_scan & 0x1F;
    out.palette = text_palette(f.dac.data());
    bool blinks = false;
    for (uint32_t i = 0; i < kScanRows * kScreenColumns; ++i) {
        const uint8_t* cell = f.text.data() + text_cell_offset(f.start_address + i);
        out.cells[i] = {cell[0], cell[1]};
        blinks |= (cell[1] & 0x80) != 0;
    }
    out.blinks = blinks;
    out.blink_visible = !blinks || f.blink_on();

    out.cursor_row = out.cursor_col = -1;
    out.cursor_first = out.cursor_last = 0;
    out.cursor_flash_on = false;
    if (!(f.cursor_start & 0x20)) {
        const uint32_t offset = (f.cursor_location - out.start_address) & (kTextCells - 1);
        if (offset < static_cast<uint32_t>(kScanRows * kScreenColumns)) {
            out.cursor_row = static_cast<int>(offset / kScreenColumns);
            out.cursor_col = static_cast<int>(offset % kScreenColumns);
            out.cursor_first = f.cursor_start & 0x1F;
            out.cursor_last = f.cursor_end & 0x1F;
            out.cursor_flash_on = f.cursor_on();
        }
    }
}
