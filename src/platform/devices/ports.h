// The PC's I/O ports, memory segments and register bits as the program and the devices use
// them, named as the VGA and keyboard controller manuals name them. One place for each number.
#pragma once

#include <cstdint>

// I/O ports.
namespace port {
constexpr uint16_t kKeyboardData = 0x60;   // keyboard controller: the last scancode
constexpr uint16_t kDacReadIndex = 0x3C7;  // DAC address read mode (write)
constexpr uint16_t kDacWriteIndex = 0x3C8; // DAC address write mode
constexpr uint16_t kDacData = 0x3C9;       // DAC data: red, green, blue in turn
constexpr uint16_t kCrtcIndex = 0x3D4;     // CRT controller address (colour)
constexpr uint16_t kCrtcData = 0x3D5;      // CRT controller data (colour)
constexpr uint16_t kInputStatus1 = 0x3DA;  // input status #1 (colour)
} // namespace port

// Bits of input status #1 (port 3DAh).
namespace input_status1 {
constexpr uint8_t kDisplayDisabled = 0x01; // DD: not in the active display area
constexpr uint8_t kVerticalRetrace = 0x08; // VRetrace: a vertical retrace is in progress
} // namespace input_status1

// CRT controller registers, by their index at port 3D4h.
namespace crtc_reg {
constexpr uint8_t kPresetRowScan = 0x08;
constexpr uint8_t kMaxScanLine = 0x09;
constexpr uint8_t kCursorStart = 0x0A;
constexpr uint8_t kCursorEnd = 0x0B;
constexpr uint8_t kStartAddressHigh = 0x0C;
constexpr uint8_t kStartAddressLow = 0x0D;
constexpr uint8_t kCursorLocationHigh = 0x0E;
constexpr uint8_t kCursorLocationLow = 0x0F;
} // namespace crtc_reg

// Bits of the CRT controller's registers.
namespace crtc_bits {
constexpr uint8_t kPresetRowScanMask = 0x1F; // Preset Row Scan register, bits 0-4
} // namespace crtc_bits

// Real-mode segments.
namespace segment {
constexpr uint16_t kBiosData = 0x0040;   // BIOS data area
constexpr uint16_t kColourText = 0xB800; // colour text video memory
} // namespace segment

// Offsets in the BIOS data area (segment 0040h).
namespace bios_data {
constexpr uint16_t kEquipmentWord = 0x10; // bits 7-6: floppy drives - 1 (with bit 0 set)
constexpr uint16_t kVideoMode = 0x49;
constexpr uint16_t kColumns = 0x4A;
constexpr uint16_t kRowsLessOne = 0x84;
} // namespace bios_data
