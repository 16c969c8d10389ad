// The terminal taken over and given back: raw input, the alternate screen and the hidden cursor,
// restored on every way out (normal leave, SIGTERM, SIGHUP, SIGINT, and crash signals as far as
// an async-signal-safe handler can). Signals reach the main loop through a self-pipe.
#pragma once

#include <cstdint>
#include <string>

// Signals seen since the last tty_take_signals.
struct TtySignals {
    bool interrupt = false; // SIGINT (from kill; Ctrl-C arrives as a byte in raw mode)
    int terminate = 0;      // SIGTERM or SIGHUP: its number
    bool resize = false;    // SIGWINCH
};

// Takes the terminal on standard input and output. False, with a message, when either is not a
// terminal or its state cannot be read.
bool tty_enter(std::string& error);
// Gives the terminal back as it was; does nothing when it was not taken.
void tty_leave();
bool tty_active();
// The kitty keyboard protocol's flags were pushed: they are popped on the way out.
void tty_note_kitty_pushed();
// Images of the graphics protocol are shown: these commands remove them on every way out.
void tty_note_images_shown(const std::string& delete_commands);
// The read end of the self-pipe, readable when a signal arrived.
int tty_signal_fd();
TtySignals tty_take_signals();
// The terminal's size in cells; false when it cannot be told.
bool tty_size(int& cols, int& rows);
// Writes all of the bytes to standard output; false when the terminal is gone.
bool tty_write(const std::string& bytes);
