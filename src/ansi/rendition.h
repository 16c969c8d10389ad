// Graphics rendition (the sequences ending in m) and the console reports of input that the
// interpreter cannot place.
#pragma once

#include "program/hand_offs.h"

#include <cstdint>

struct Program;

void report_invalid_rendition(Program& p, uint16_t code);
