// Row 25 of the extended view's list: the selected entry's whole name, size, date, SAUCE group
// (or why it cannot be shown), its place as n/N and the order; the filter line while it is
// being typed; a notice until the next key.
#pragma once

#include <array>
#include <cstdint>

struct Program;

// The 80 cells of row 25 as they stand now (character and attribute, 160 bytes).
std::array<uint8_t, 160> status_cells(Program& p);
// Row 25 of the list image and of the screen set to status_cells where either differs.
void draw_status_line(Program& p);
