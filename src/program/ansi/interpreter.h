// The ANSI interpreter: turns the picture bytes in the load buffer into character/attribute
// cells of the render buffer (80 columns by 400 rows) and reports how far down it went.
#pragma once

#include "program/records/interpreter_state.h"

#include <cstdint>

struct Program;

void interpret_picture(Program& p);
// The same interpretation in parts: begun, then taken on up to a growing number of bytes. A step
// (a character or a whole sequence) is taken only once all its bytes lie within the limit, so
// the cells and state after the last part (limit at or past the end) are those of one run.
void interpret_begin(Program& p);
// True once the picture is interpreted to its end (the limit at or past it, or a SUB).
bool interpret_until(Program& p, uint32_t limit);
// The bytes the steps taken so far have used.
uint32_t interpreted_bytes(const Program& p);
void next_byte(Program& p);
void write_cell(Program& p);
void clear_picture(Program& p);
uint16_t param_value(const Program& p, int i); // i from 1
