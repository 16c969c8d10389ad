// The console: text at the cursor in the current attribute, with the PC's rules for wrap,
// scroll, bell, backspace, CR and LF; clear screen, key tests and reads, delay, text mode 3.
// Positions are 1-based (columns 1-80, rows 1-25). Ctrl-Break is acted on at the next key
// read or write: the buffer is emptied, "^C" and a line break are written, exit code 255.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

struct Machine;

struct Console {
    int col = 1, row = 1;
    uint8_t attr = 0x07;       // current text attribute
    uint8_t start_attr = 0x07; // the attribute found at start, restored by mode 3
    bool pending_scan = false; // an extended key's scan code is due on the next read
    uint8_t scan = 0;
    int bells = 0;
    // When set, every character written through the console is appended here as well, so a
    // tool can hand the console's messages on (the screen alone may scroll or clear them away).
    std::string* transcript = nullptr;
};

void console_start(Machine& m);
void con_clear(Machine& m);
void con_goto(Machine& m, int col, int row);
uint16_t con_write_char(Machine& m, uint8_t c); // the I/O result of the write (always 0 here)
void con_write(Machine& m, std::string_view text);
void con_newline(Machine& m); // CR LF
bool con_key_pressed(Machine& m);
uint8_t con_read_key(Machine& m);
void con_delay(Machine& m, int ms);
void con_text_mode3(Machine& m);
// Acts on a pending Ctrl-Break as a key read or write does (nothing when none is pending).
void con_check_break(Machine& m);
