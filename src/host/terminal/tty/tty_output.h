// The bytes to the terminal, through a descriptor that never blocks: a descriptor of its own on
// the terminal opened non-blocking (so the flag touches no one else's), or, where the terminal
// cannot be opened again, standard output written in small pieces when poll() says it has room.
// Everything here is async-signal-safe: a signal handler gives the terminal back through it.
#pragma once

#include <cstddef>
#include <cstdint>

// Opens the descriptor for the terminal on standard output; the fallback needs nothing.
void tty_output_open();
void tty_output_close();

// Writes what the terminal takes now without waiting: the count written (0 when it takes
// nothing now), -1 when the terminal is gone.
long tty_output_write_some(const char* bytes, std::size_t length);
// Writes all of the bytes, waiting for room until the monotonic deadline (nanoseconds); false
// when the terminal is gone or the time ran out.
bool tty_output_write_until(const char* bytes, std::size_t length, int64_t deadline_ns);
// Whether the last write stopped inside what it was given (an escape sequence may be open), or
// what the terminal had not taken was discarded since.
bool tty_output_cut();
// Where the terminal has no room now (it stopped reading), discards what was written and it has
// not taken yet (tcflush), so that there is room for the few bytes that give it back. A terminal
// that reads keeps what it was sent.
void tty_output_discard_if_stalled();
// The deadline that lies the given milliseconds from now.
int64_t tty_deadline_in(int milliseconds);
