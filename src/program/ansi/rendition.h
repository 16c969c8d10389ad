// Graphics rendition (the sequences ending in m) and the console reports of input that the
// interpreter cannot place.
#pragma once

#include <cstdint>

struct Program;

// The graphic rendition and escape report that the interpreter hands sequences to.
void apply_graphic_rendition(Program& p);
void report_unknown_escape(Program& p, uint8_t ch);
void report_invalid_rendition(Program& p, uint16_t code);

// In the extended view, PabloDraw's sequence ESC [ s ; R ; G ; B t: s 1 sets the foreground to
// the 24-bit colour R, G, B (each 0-255, larger values held at 255), s 0 the background; any
// other s has no effect.
void apply_true_colour(Program& p);
