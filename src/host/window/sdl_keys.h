// SDL scancodes as keys of the PC keyboard: set-1 make codes (grey keys with E0h) and the BIOS
// keystroke a press enters, on the US layout with the modifiers held at the time.
#pragma once

#include "pc/devices/pc_keys.h"

#include <SDL_keycode.h>
#include <SDL_scancode.h>

// False for keys the PC keyboard has no counterpart for. Modifier keys map to their make codes
// with no keystroke (character and scan code 0), as their presses enter nothing in the buffer.
bool sdl_pc_key(SDL_Scancode sc, uint16_t mod, PcKey& out);
