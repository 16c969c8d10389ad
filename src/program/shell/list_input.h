// The list's keyboard handler: never waits; moves the selection or the window for the
// navigation keys and returns the key's code (0 when no key was waiting).
#pragma once

#include <cstdint>

struct Program;

uint8_t poll_list_input(Program& p);
