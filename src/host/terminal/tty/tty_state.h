// The terminal taken over and given back. Taking it is raw input and then a list of steps, each
// with the bytes that set it up and the bytes that undo it (the alternate screen, the hidden
// cursor, the title pushed, the keyboard protocol, ...). Every way out undoes exactly what was
// set up, in reverse order: the normal leave, every signal whose default ends the process (then
// raised again with its default action, so the process ends with its own status), a fault; and
// a stop (Ctrl-Z, SIGTSTP, SIGTTIN, SIGTTOU), after which the terminal is taken again as soon as
// the process is continued in the foreground. No write waits long for a slow terminal.
#pragma once

#include "host/terminal/tty/tty_signals.h"

#include <cstddef>
#include <string>
#include <string_view>

// Takes the terminal on standard input and output: raw input, the signal handlers, the output
// descriptor. False, with a message, when either is not a terminal or it cannot be set up.
bool tty_enter(std::string& error);
// Gives the terminal back as it was (waiting a short while at most for a slow terminal) and
// puts back the signal handlers; does nothing when it was not taken.
void tty_leave();
// The terminal is taken (and not given back).
bool tty_active();

// The most bytes a step's setup or undo may have.
constexpr std::size_t kTtyStepBytes = 96;
// A setup step: its setup bytes are written now, and again each time the terminal is taken
// back; its undo bytes on every way out. False, and nothing set up, when either is longer than
// kTtyStepBytes or every step is in use: the caller goes without what the step was for. Any mode
// that leaves something on the terminal registers one: the keyboard protocol's flags, and a
// picture mode's images (its undo deletes them; after a stop the frontend repaints all).
// confirmed: the terminal encodes its input otherwise while the step is set up (the keyboard
// protocol's reports): on the way out, once every undo is written, the terminal is asked for its
// device attributes, and what it sends up to the answer (or for a short while at most) is read
// and dropped, so that no input it encoded under the step reaches the shell.
[[nodiscard]] bool tty_add_step(std::string_view setup, std::string_view undo,
                                bool confirmed = false);
// The same for a step set up while the program runs, when a frame may still be on its way: the
// setup bytes are not written here (they could land inside one of the frame's sequences) but
// sent by the caller after what it has queued; the undo is kept as above.
[[nodiscard]] bool tty_add_step_queued(std::string_view setup, std::string_view undo,
                                       bool confirmed = false);

// Gives the terminal back and stops the process as the signal does (with its process group for
// the suspend key: tty_stop_process); when the process is continued in the foreground, takes
// the terminal again. False when it cannot be taken again (the process cannot stop and is not
// in the foreground).
bool tty_suspend(int sig, bool whole_group = false);
// Answers a SIGCONT that did not follow tty_suspend (a SIGSTOP from outside, say): the terminal
// is set up again from the start, or, in the background, the process stops until it is not.
bool tty_resume();
// Gives the terminal back without waiting long and ends the process with the signal's status.
[[noreturn]] void tty_end_by_signal(int sig);
// The same from a signal handler: async-signal-safe, and does nothing when not taken.
void tty_restore_from_signal();

// The terminal's size in cells, and its text area in pixels where it tells them (TIOCGWINSZ).
struct TtySize {
    int cols = 0, rows = 0;    // 0 when the terminal does not tell
    int width = 0, height = 0; // 0 when the terminal does not tell
};
TtySize tty_size();
