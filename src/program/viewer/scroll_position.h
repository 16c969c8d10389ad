// The hardware scroll: the CRT controller's start address and preset row scan set for one scan
// line of the text page.
#pragma once

#include <cstdint>

struct Program;

void set_scroll_position(Program& p, uint16_t scan_line);
