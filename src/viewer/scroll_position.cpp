// The hardware scroll: the CRT controller's start address and preset row scan set for one scan
// line of the text page, the preset row scan written at the start of a vertical retrace.
#include "viewer/scroll_position.h"

#include "platform/devices/ports.h"
#include "program/program.h"

void set_scroll_position(Program& p, uint16_t scan_line) {
    Machine& m = p.m;
    // A scan line with bit 15 set is a negative one: the view has moved above the window in
    // the frame before the backward window step brings it back. The start address has no
    // such place, so that one frame shows the window's first scan line.
    if (scan_line & 0x8000) scan_line = 0;
    m.cli();
    uint16_t start = static_cast<uint16_t>((scan_line / 16) * 80);
    m.out8(port::kCrtcIndex, crtc_reg::kStartAddressHigh);
    m.out8(port::kCrtcData, static_cast<uint8_t>(start >> 8));
    m.out8(port::kCrtcIndex, crtc_reg::kStartAddressLow);
    m.out8(port::kCrtcData, static_cast<uint8_t>(start & 0xFF));
    while (m.in8(port::kInputStatus1) & input_status1::kVerticalRetrace) {
    }
    while (!(m.in8(port::kInputStatus1) & input_status1::kVerticalRetrace)) {
    }
    m.out8(port::kCrtcIndex, crtc_reg::kPresetRowScan);
    m.out8(port::kCrtcData, static_cast<uint8_t>(scan_line % 16));
    m.sti();
}
