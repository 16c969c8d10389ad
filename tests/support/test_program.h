// A fresh program on a fresh headless Machine for tests of single operations (virtual clock,
// console started, the interpreter's start values set and the three buffers allocated), with
// readers of the screen as the program counts its cells.
#pragma once

#include "pc/dos/dos_backend.h"
#include "pc/runtime/console.h"
#include "program/records/program.h"
#include "program/shell/shell.h"
#include "started-program/started_program.h"

#include <cstring>
#include <string>

struct TestProgram : StartedProgram {
    explicit TestProgram(DosBackend* dos = nullptr, bool extended = false)
        : StartedProgram({.dos = dos, .extended = extended}) {}

    // Screen cells: columns and rows from 1, as the program counts them.
    uint8_t* video() { return m.segment(0xB800); }
    uint8_t video_char(int col, int row) { return video()[(row - 1) * 160 + (col - 1) * 2]; }
    uint8_t video_attr(int col, int row) { return video()[(row - 1) * 160 + (col - 1) * 2 + 1]; }
    // The text of a screen row from video memory (characters only).
    std::string video_row(int row) {
        std::string s;
        for (int c = 1; c <= 80; ++c) s += static_cast<char>(video_char(c, row));
        return s;
    }
};
