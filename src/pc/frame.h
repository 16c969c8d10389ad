// One displayed frame of the text screen, as the frontends show it and the headless frontend
// records it: the text memory and the registers that were in force for that frame.
#pragma once

#include "pc/devices/attribute_controller.h"
#include "pc/devices/character_generator.h"
#include "pc/devices/crtc.h"
#include "pc/devices/sequencer.h"

#include <array>
#include <cstdint>
#include <memory>

struct Frame {
    uint64_t number = 0;
    std::array<uint8_t, 32768> text{};
    uint16_t start_address = 0;  // latched at the retrace before this frame
    uint8_t preset_row_scan = 0; // with the byte panning (bits 5-6), written during that retrace
    std::array<uint8_t, 768> dac{};
    uint16_t cursor_location = 0;
    uint8_t cursor_start = 0x0D, cursor_end = 0x0E; // bit 5 of cursor_start hides the cursor
    // Since the mode was last set, the program has driven the hardware itself: written the
    // start address or preset row scan, or read the keyboard controller. Its screen is then a
    // full-screen view (a page it scrolls), not a console screen with a status line at the foot.
    bool full_screen_view = false;
    // The registers in force, as mode 3 sets them until a program changes them: the CRT
    // controller's (offset, maximum scan line, vertical display end), the attribute
    // controller's (palette, mode control, horizontal pixel panning) and the sequencer's
    // (clocking mode, character map select).
    std::array<uint8_t, 25> crtc = kCrtcMode3;
    std::array<uint8_t, 21> attribute = kAttributeMode3;
    std::array<uint8_t, 5> sequencer = kSequencerMode3;
    // All 128 KiB of text memory where the graphics controller maps it whole (memory map 00,
    // A0000h): the scan-out then wraps within its 65536 cells. Null in mode 3's 32 KiB map, where
    // text holds the memory and addresses wrap within 16384 cells. Shared between frames that
    // show the same memory.
    std::shared_ptr<const std::array<uint8_t, 131072>> wide_text;
    // The character generator's fonts; null: the ROM's 8×16 font.
    std::shared_ptr<const CharacterMaps> fonts;

    // Attribute bit 7 shows the foreground for 16 frames, then hides it for 16.
    bool blink_on() const { return (number / 16) % 2 == 0; }
    // The hardware cursor flashes every 8 frames.
    bool cursor_on() const { return (number / 8) % 2 == 0 && !(cursor_start & 0x20); }
};
