// The pointer's reports as a terminal sends them in SGR form (CSI < b ; x ; y M for a press or
// a wheel step, m for a release; x and y the cell from 1), asked for only while the program
// takes mouse input. Pure.
#pragma once

#include "host/terminal/input/input_tokens.h"

#include <cstdint>

// Asks for reports of presses and releases (1000) in the SGR form (1006), and stops them.
constexpr char kMouseReportsOn[] = "\x1b[?1000h\x1b[?1006h";
constexpr char kMouseReportsOff[] = "\x1b[?1006l\x1b[?1000l";

struct MouseReport {
    enum Kind : uint8_t { Press, Release, Move, Wheel };
    Kind kind = Press;
    uint8_t button = 0;   // 0 left, 1 right, 2 middle (the PC's order)
    int wheel = 0;        // Wheel: +1 towards the user (down), -1 away (up)
    int col = 0, row = 0; // the terminal's cell, from 0
};

// Whether the token is an SGR mouse report, and what it says. Horizontal wheel steps and
// buttons past the third are reports all the same, but of nothing (Move).
bool sgr_mouse_report(const InputToken& t, MouseReport& out);
