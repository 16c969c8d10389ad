// The ANSI interpreter's records: its lasting state (cursor, saved cursor, attribute, margins),
// the parameter table of the sequence being read, and the variables of one interpretation.
#pragma once

#include "pc/runtime/short_string.h"

#include <array>
#include <cstdint>

struct InterpreterState {
    int32_t cursor_x = 0, cursor_y = 0;
    int32_t saved_x = 0, saved_y = 0;
    uint8_t attribute = 0x07;
    uint8_t bold_bit = 0;
    int32_t min_x = 0, max_x = 79, min_y = 0, max_y = 255;
    bool wrap = true; // past the right bound a character goes on in the next row
    // The last step wrote the row's last cell and wrapped (or was a CR right after that): a
    // text file's line break then only ends that line.
    bool row_filled = false;
};

struct ParamTable {
    std::array<PString, 128> params{}; // parameter i of a sequence is params[i - 1]
    std::array<bool, 128> param_present{};
    // Set for a parameter that a colon joined to the one before it: a sub-parameter (only the
    // extended view reads colons).
    std::array<bool, 128> param_sub{};
    uint16_t param_count = 0;
    // How many leading entries may hold digits or a set flag; the rest are known to be empty, so
    // emptying the table at the start of a sequence need not touch them.
    uint16_t filled = 128;
};

// The variables of one interpretation. An interpretation may go in parts (a playback at a line
// speed): each part takes the steps that lie wholly within the first `limit` bytes, and the
// next part goes on from there, so the parts together do what one run does.
struct InterpretRun {
    uint32_t read_pos = 0;
    uint8_t current = 0;
    bool done = false;
    bool open = false;           // begun in parts and not yet run to its end
    uint32_t limit = UINT32_MAX; // the bytes this part may take (at most the data's end)
    bool held = false;           // the last step reached the limit and waits for more bytes
    int32_t lowest_row = 0;      // the cursor's lowest row since the start or the last clear
};
