// Graphics rendition (the sequences ending in m) and the console reports of input that the
// interpreter cannot place.
#pragma once

#include "program/records/hand_offs.h"

#include <cstdint>

struct Program;

void report_invalid_rendition(Program& p, uint16_t code);

// In the extended view, PabloDraw's sequence ESC [ s ; R ; G ; B t: s 1 sets the foreground to
// the 24-bit colour R, G, B (each 0-255, larger values held at 255), s 0 the background; any
// other s has no effect.
void apply_true_colour(Program& p);
