// The browser's keys (KeyboardEvent.code, the key's place on the keyboard whatever the layout)
// as keys of the PC keyboard: set-1 make codes (grey keys with E0h) and the BIOS keystroke a
// press enters, on the US layout with the modifiers held at the time, as the window maps its keys.
#pragma once

#include "pc/devices/pc_keys.h"

#include <cstdint>
#include <string_view>

// The modifiers of a KeyboardEvent, as bits.
namespace web_mod {
constexpr uint32_t kShift = 1, kCtrl = 2, kAlt = 4, kNumLock = 8, kCapsLock = 16;
}

// False for keys the PC keyboard has no counterpart for. Modifier keys map to their make codes
// with no keystroke (character and scan code 0), as their presses enter nothing in the buffer.
bool web_pc_key(std::string_view code, uint32_t mods, PcKey& out);
