// The ANSI interpreter: turns the picture bytes in the load buffer into character/attribute
// cells of the render buffer (80 columns by 400 rows) and reports how far down it went.
#pragma once

#include "program/interpreter_state.h"

#include <cstdint>

struct Program;

void interpret_picture(Program& p);
void next_byte(Program& p);
void write_cell(Program& p);
void clear_picture(Program& p);
uint16_t param_value(const Program& p, int i); // i from 1
