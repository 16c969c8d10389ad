// The screen a frame shows, read once for all who show it.
#include "pc/devices/screen_readout.h"

#include "pc/devices/attribute_controller.h"
#include "pc/devices/crtc.h"
#include "pc/devices/dac.h"
#include "pc/devices/sequencer.h"
#include "pc/frame.h"

#include <algorithm>

// Turns a frame's registers, text memory and DAC into a ScreenReadout. The shape is read first,
// because the row and column counts, the cell addresses and the blink state are all worked out
// from it. Cells are then copied row by row, and the cursor is placed last, relative to the same
// start address and with the same address mask as the cells.
uint32_t dac_to_xrgb(const uint8_t* rgb) {
    // Adding 31, half of 63 rounded down, rounds to nearest: 32 gives 8191 / 63 = 130.
    auto scale = [](uint8_t v) { return (static_cast<uint32_t>(v & 0x3F) * 255 + 31) / 63; };
    return scale(rgb[0]) << 16 | scale(rgb[1]) << 8 | scale(rgb[2]);
}

std::array<uint32_t, 16> text_palette(const uint8_t* dac, const uint8_t* palette_registers) {
    std::array<uint32_t, 16> p{};
    for (int i = 0; i < 16; ++i) p[i] = dac_to_xrgb(dac + (palette_registers[i] & 0x3F) * 3);
    return p;
}

std::array<uint32_t, 16> text_palette(const uint8_t* dac) {
    return text_palette(dac, kTextPaletteRegisters.data());
}

namespace {

// The screen's shape from the registers.
void read_shape(const Frame& f, ScreenReadout& out) {
    const auto& crtc = f.crtc;
    out.screen_columns = std::clamp(crtc[crtc_reg::kHorizontalDisplayEnd] + 1, 1, kScreenColumns);
    out.glyph_width =
        f.sequencer[sequencer_reg::kClockingMode] & clocking_mode_bits::kEightDotClock ? 8 : 9;
    out.glyph_height = (crtc[crtc_reg::kMaxScanLine] & crtc_bits::kMaxScanLineMask) + 1;
    const uint8_t overflow = crtc[crtc_reg::kOverflow];
    // The display end has 10 bits: 8Fh with overflow bit 1 set is 18Fh, so 400 lines are shown.
    const int end = crtc[crtc_reg::kVerticalDisplayEnd] |
                    (overflow & crtc_bits::kVerticalDisplayEnd8 ? 0x100 : 0) |
                    (overflow & crtc_bits::kVerticalDisplayEnd9 ? 0x200 : 0);
    out.screen_lines = std::min(end + 1, kDisplayScanLines);
    // An offset of 40 makes a logical line of 80 cells, or 160 in doubleword mode.
    const int words = crtc[crtc_reg::kOffset] *
                      (crtc[crtc_reg::kUnderlineLocation] & crtc_bits::kDoubleword ? 2 : 1);
    out.line_cells = words * 2;
    const uint8_t mode = f.attribute[attribute_reg::kModeControl];
    out.ice = !(mode & mode_control_bits::kBlinkEnable);
    out.line_graphics = (mode & mode_control_bits::kLineGraphicsEnable) != 0;
    // In 9-dot text the panning register's 8 means no shift and 0-7 shift by 1-8 dots.
    const int panning = f.attribute[attribute_reg::kHorizontalPixelPanning] & 0x0F;
    out.pan = out.glyph_width == 9 ? (panning >= 8 ? 0 : panning + 1) : panning & 7;
    const uint8_t select = f.sequencer[sequencer_reg::kCharacterMapSelect];
    out.map_a = character_map_a(select);
    out.map_b = character_map_b(select);
    out.fonts = f.fonts;
}

} // namespace

// Every field of out is set again, so one read-out can serve frame after frame.
void screen_readout(const Frame& f, ScreenReadout& out, int min_columns) {
    read_shape(f, out);
    // The start address counts words of text memory, a cell each, or in doubleword mode
    // doublewords, two cells each; the byte panning moves the start on by 0-3 whole characters.
    const bool doubleword = f.crtc[crtc_reg::kUnderlineLocation] & crtc_bits::kDoubleword;
    out.start_address = uint32_t{f.start_address} * (doubleword ? 2 : 1) +
                        ((f.preset_row_scan & crtc_bits::kBytePanning) >> 5);
    out.first_line = f.preset_row_scan & crtc_bits::kPresetRowScanMask;
    out.palette = text_palette(f.dac.data(), f.attribute.data());
    const int shown = out.screen_columns + (out.pan ? 1 : 0);
    // min_columns can only widen a row, and not past the logical line: asking for 132 gives 132 of
    // 160 cells, but 80 where the line has 80.
    out.columns = std::max(shown, std::min(min_columns, out.line_cells));
    // Rounds up to cover a partly shown row, then adds one for the row a preset scan lets in: 400
    // lines of 16 give 26.
    out.rows = (out.screen_lines + out.glyph_height - 1) / out.glyph_height + 1;
    out.cells.resize(static_cast<size_t>(out.rows) * out.columns);

    out.wide_memory = f.wide_text != nullptr;
    const uint8_t* text = f.wide_text ? f.wide_text->data() : f.text.data();
    // Both sizes are powers of two, so size less one works as a wrapping mask.
    const uint32_t mask = (f.wide_text ? kWideTextCells : kTextCells) - 1;
    bool blinks = false;
    for (int row = 0; row < out.rows; ++row) {
        const uint32_t row_start = out.start_address + static_cast<uint32_t>(row * out.line_cells);
        ScreenCell* dst = out.cells.data() + static_cast<size_t>(row) * out.columns;
        for (int col = 0; col < out.columns; ++col) {
            const uint8_t* cell = text + ((row_start + static_cast<uint32_t>(col)) & mask) * 2;
            dst[col] = {cell[0], cell[1]};
            // Extra columns asked for by a wide reader do not count as blinking.
            if (col < shown) blinks |= (cell[1] & 0x80) != 0;
        }
    }
    out.blinks = blinks && !out.ice;
    // Without blinking cells this stays true, so the blink phase alone does not make two read-outs
    // differ.
    out.blink_visible = !out.blinks || f.blink_on();

    out.cursor_row = out.cursor_col = -1;
    out.cursor_first = out.cursor_last = 0;
    out.cursor_flash_on = false;
    // Bit 5 of the cursor start hides the cursor; the second test prevents a division by zero when
    // the offset register is 0.
    if (!(f.cursor_start & 0x20) && out.line_cells > 0) {
        // A cursor before the start address wraps to a large offset: location 0 with start 80
        // gives 16304, row 203 of 80 cells, which is off the screen.
        const uint32_t offset = (f.cursor_location - out.start_address) & mask;
        const uint32_t row = offset / static_cast<uint32_t>(out.line_cells);
        const uint32_t col = offset % static_cast<uint32_t>(out.line_cells);
        if (row < static_cast<uint32_t>(out.rows) && col < static_cast<uint32_t>(out.columns)) {
            out.cursor_row = static_cast<int>(row);
            out.cursor_col = static_cast<int>(col);
            out.cursor_first = f.cursor_start & 0x1F;
            out.cursor_last = f.cursor_end & 0x1F;
            out.cursor_flash_on = f.cursor_on();
        }
    }
}
