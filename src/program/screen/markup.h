// The colour-markup writer for status messages ("^" sets the foreground, "~" the background)
// and the console's colours and text cursor.
#pragma once

#include "pc/runtime/short_string.h"

#include <cstdint>

struct Program;

void write_markup(Program& p, PString text);
void set_colours(Program& p, uint8_t foreground, uint8_t background);
void set_text_foreground(Program& p, uint8_t v);
void set_text_background(Program& p, uint8_t v);
void hide_cursor(Program& p);
void show_cursor(Program& p);
