// The CRT controller (index port 3D4h, data port 3D5h) and the values latched for display.
#pragma once

#include <array>
#include <cstdint>

// The registers that the PC reads or writes beyond mode 3's timing, by their index.
namespace crtc_reg {
constexpr uint8_t kHorizontalDisplayEnd = 0x01; // the characters of a line, less one
constexpr uint8_t kOverflow = 0x07;             // bit 1: bit 8 of the vertical display end
constexpr uint8_t kPresetRowScan = 0x08;
constexpr uint8_t kMaxScanLine = 0x09;
constexpr uint8_t kCursorStart = 0x0A;
constexpr uint8_t kCursorEnd = 0x0B;
constexpr uint8_t kStartAddressHigh = 0x0C;
constexpr uint8_t kStartAddressLow = 0x0D;
constexpr uint8_t kCursorLocationHigh = 0x0E;
constexpr uint8_t kCursorLocationLow = 0x0F;
constexpr uint8_t kVerticalDisplayEnd = 0x12; // the scan lines shown, less one (bits 0-7)
constexpr uint8_t kOffset = 0x13;             // the logical line: words (or doublewords) a row
constexpr uint8_t kUnderlineLocation = 0x14;  // bit 6: the offset counts doublewords
} // namespace crtc_reg

namespace crtc_bit {
constexpr uint8_t kVerticalDisplayEnd8 = 0x02; // in the overflow register
constexpr uint8_t kVerticalDisplayEnd9 = 0x40; // in the overflow register
constexpr uint8_t kMaxScanLineMask = 0x1F;     // in the maximum scan line register
constexpr uint8_t kDoubleword = 0x40;          // in the underline location register
} // namespace crtc_bit

// The registers as mode 3 sets them: 80 characters of 16 scan lines, 400 lines, a logical line of
// 40 words (80 cells).
constexpr std::array<uint8_t, 25> kCrtcMode3 = {
    0x5F, 0x4F, 0x50, 0x82, 0x55, 0x81, 0xBF, 0x1F, 0x00, 0x4F, 0x0D, 0x0E, 0x00,
    0x00, 0x00, 0x00, 0x9C, 0x8E, 0x8F, 0x28, 0x1F, 0x96, 0xB9, 0xA3, 0xFF};

struct Crtc {
    uint8_t index = 0;
    std::array<uint8_t, 25> reg{}; // by index, 00h to 18h
    uint16_t latched_start = 0;    // taken when a vertical retrace begins
    uint8_t latched_preset = 0;    // taken when the display of a frame begins
};

void crtc_mode3(Crtc& c);
uint8_t crtc_read(const Crtc& c);
void crtc_write(Crtc& c, uint8_t value);
uint16_t crtc_start_address(const Crtc& c);
uint16_t crtc_cursor_location(const Crtc& c);
void crtc_set_cursor_location(Crtc& c, uint16_t cell);
