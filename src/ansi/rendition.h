// Graphics rendition (the sequences ending in m) and the console reports of input that the
// interpreter cannot place.
#pragma once

#include <cstdint>

struct Program;

void apply_graphic_rendition(Program& p);
void report_invalid_rendition(Program& p, uint16_t code);
void report_unknown_escape(Program& p, uint8_t ch);
