// The PC's I/O ports, memory segments and register bits as the program and the devices use
// them, named as the VGA and keyboard controller manuals name them. One place for each number.
#pragma once

#include <cstdint>

// I/O ports.
namespace port {
constexpr uint16_t kKeyboardData = 0x60;         // keyboard controller: the last scancode
constexpr uint16_t kAttributeController = 0x3C0; // index and data, told apart by a flip-flop
constexpr uint16_t kAttributeRead = 0x3C1;       // the attribute controller's data (read)
constexpr uint16_t kSequencerIndex = 0x3C4;
constexpr uint16_t kSequencerData = 0x3C5;
constexpr uint16_t kDacReadIndex = 0x3C7;  // DAC address read mode (write)
constexpr uint16_t kDacWriteIndex = 0x3C8; // DAC address write mode
constexpr uint16_t kDacData = 0x3C9;       // DAC data: red, green, blue in turn
constexpr uint16_t kGraphicsIndex = 0x3CE; // graphics controller address
constexpr uint16_t kGraphicsData = 0x3CF;  // graphics controller data
constexpr uint16_t kCrtcIndex = 0x3D4;     // CRT controller address (colour)
constexpr uint16_t kCrtcData = 0x3D5;      // CRT controller data (colour)
// Input status #1 (colour); a read also resets the attribute controller's flip-flop.
constexpr uint16_t kInputStatus1 = 0x3DA;
} // namespace port

// Bits of input status #1 (port 3DAh).
namespace input_status1 {
constexpr uint8_t kDisplayDisabled = 0x01; // DD: not in the active display area
constexpr uint8_t kVerticalRetrace = 0x08; // VRetrace: a vertical retrace is in progress
} // namespace input_status1

// CRT controller registers, by their index at port 3D4h.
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

// Bits of the CRT controller's registers.
namespace crtc_bits {
constexpr uint8_t kPresetRowScanMask = 0x1F;   // Preset Row Scan register, bits 0-4
constexpr uint8_t kBytePanning = 0x60;         // Preset Row Scan register, bits 5-6: characters
constexpr uint8_t kVerticalDisplayEnd8 = 0x02; // Overflow register: bit 8 of the display end
constexpr uint8_t kVerticalDisplayEnd9 = 0x40; // Overflow register: bit 9 of the display end
constexpr uint8_t kMaxScanLineMask = 0x1F;     // Maximum Scan Line register, bits 0-4
constexpr uint8_t kDoubleword = 0x40;          // Underline Location register: DW
} // namespace crtc_bits

// Attribute controller registers, by their index at port 3C0h.
namespace attribute_reg {
constexpr uint8_t kModeControl = 0x10;
constexpr uint8_t kOverscanColour = 0x11;
constexpr uint8_t kColourPlaneEnable = 0x12;
constexpr uint8_t kHorizontalPixelPanning = 0x13;
constexpr uint8_t kColourSelect = 0x14;
constexpr uint8_t kPaletteAddressSource = 0x20; // bit 5 of the index: the palette is in use
} // namespace attribute_reg

// Bits of the attribute controller's Mode Control register (index 10h).
namespace mode_control_bits {
// Set: the ninth dot of C0h-DFh repeats the eighth (the line-drawing characters join).
constexpr uint8_t kLineGraphicsEnable = 0x04;
// Set: attribute bit 7 blinks the foreground. Clear: it selects backgrounds 8-15 ("iCE").
constexpr uint8_t kBlinkEnable = 0x08;
} // namespace mode_control_bits

// Sequencer registers, by their index at port 3C4h.
namespace sequencer_reg {
constexpr uint8_t kReset = 0x00;
constexpr uint8_t kClockingMode = 0x01;
constexpr uint8_t kMapMask = 0x02;
constexpr uint8_t kCharacterMapSelect = 0x03;
constexpr uint8_t kMemoryMode = 0x04;
} // namespace sequencer_reg

// Bits of the sequencer's Clocking Mode register (index 01h).
namespace clocking_mode_bits {
constexpr uint8_t kEightDotClock = 0x01; // set: characters 8 dots wide; clear: 9
} // namespace clocking_mode_bits

// Graphics controller registers, by their index at port 3CEh.
namespace graphics_reg {
constexpr uint8_t kMiscellaneous = 0x06; // bits 3-2: memory map select
} // namespace graphics_reg

// Real-mode segments.
namespace segment {
constexpr uint16_t kBiosData = 0x0040;   // BIOS data area
constexpr uint16_t kColourText = 0xB800; // colour text video memory
constexpr uint16_t kGraphics = 0xA000;   // all 128 KiB of text memory in memory map 00
} // namespace segment

// Offsets in the BIOS data area (segment 0040h).
namespace bios_data {
constexpr uint16_t kEquipmentWord = 0x10; // bits 7-6: floppy drives - 1 (with bit 0 set)
constexpr uint16_t kVideoMode = 0x49;
constexpr uint16_t kColumns = 0x4A;
constexpr uint16_t kRowsLessOne = 0x84;
constexpr uint16_t kCharacterHeight = 0x85; // a word: the scan lines of a character
} // namespace bios_data
