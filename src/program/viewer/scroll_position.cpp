// The hardware scroll: the CRT controller's start address and preset row scan set for one scan
// line of the text page, the preset row scan written at the start of a vertical retrace.
#include "program/viewer/scroll_position.h"

#include "pc/devices/attribute_controller.h"
#include "pc/devices/ports.h"
#include "program/records/program.h"

namespace {

// The attribute controller's horizontal pixel panning register: in 9-dot characters 8 means no
// shift and 0 to 7 shift by 1 to 8 dots; in 8-dot characters the value is the shift.
void set_pixel_panning(Machine& m, int32_t pixels, int32_t glyph_width) {
    const auto value = static_cast<uint8_t>(glyph_width == 9 ? (pixels + 8) % 9 : pixels);
    m.in8(port::kInputStatus1); // the flip-flop to the index
    m.out8(port::kAttributeController,
           attribute_reg::kHorizontalPixelPanning | attribute_reg::kPaletteAddressSource);
    m.out8(port::kAttributeController, value);
}

} // namespace

void set_scroll_position(Program& p, uint16_t scan_line) {
    Machine& m = p.m;
    // A scan line with bit 15 set is a negative one: the view has moved above the window in
    // the frame before the backward window step brings it back. The start address has no
    // such place, so that one frame shows the window's first scan line.
    if (scan_line & 0x8000) scan_line = 0;
    m.cli();
    // The top left cell: line_bytes / 2 cells a row, and a pan adds its whole characters. The
    // start address counts words of text memory (one a cell) or doublewords (two cells); the
    // byte panning adds the cell left over, and the attribute controller shifts by the pixels.
    const ViewerState& v = p.viewer;
    const int32_t pan = v.pan_position / kUnitsPerScanLine;
    const uint32_t cell = (scan_line / v.cell_height) * (v.line_bytes / 2) + pan / v.glyph_width;
    const auto start = static_cast<uint16_t>(cell / v.address_cells);
    const auto byte_panning = static_cast<uint8_t>(cell % v.address_cells);
    if (v.pan_limit > 0) set_pixel_panning(m, pan % v.glyph_width, v.glyph_width);
    m.out8(port::kCrtcIndex, crtc_reg::kStartAddressHigh);
    m.out8(port::kCrtcData, static_cast<uint8_t>(start >> 8));
    m.out8(port::kCrtcIndex, crtc_reg::kStartAddressLow);
    m.out8(port::kCrtcData, static_cast<uint8_t>(start & 0xFF));
    while (m.in8(port::kInputStatus1) & input_status1::kVerticalRetrace) {
    }
    while (!(m.in8(port::kInputStatus1) & input_status1::kVerticalRetrace)) {
    }
    m.out8(port::kCrtcIndex, crtc_reg::kPresetRowScan);
    m.out8(port::kCrtcData, static_cast<uint8_t>(scan_line % v.cell_height | byte_panning << 5));
    m.sti();
}
