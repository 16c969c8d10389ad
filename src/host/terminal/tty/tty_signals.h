// The signals of a full-screen program. Those that arrive from outside only set a flag and
// write a byte to a self-pipe, which wakes the main loop; the main loop does the work. Where it
// cannot (a fault, or a second signal that ends the process while the first is still waiting),
// the handler gives the terminal back itself, without blocking, and ends the process with the
// signal's own status.
#pragma once

#include <cstdint>

// Signals seen since the last tty_take_signals.
struct TtySignals {
    bool interrupt = false; // SIGINT (from kill; Ctrl-C arrives as a byte in raw input)
    int terminate = 0;      // a signal whose default action ends the process: its number
    int stop = 0;           // SIGTSTP, SIGTTIN or SIGTTOU: its number
    bool resumed = false;   // SIGCONT
    bool resize = false;    // SIGWINCH
};

// Installs the handlers (a signal that was ignored when the program started stays ignored,
// faults aside) and the self-pipe; false when the pipe cannot be made.
bool tty_signals_install();
// Puts back the dispositions that were there before, and closes the pipe.
void tty_signals_remove();
// The read end of the self-pipe, readable when a signal arrived.
int tty_signal_fd();
TtySignals tty_take_signals();
// Whether stopping is allowed: SIGTSTP was not ignored when the program started.
bool tty_can_stop();

// Stops the process with the signal's default action, and with it, where asked, its whole
// process group, as the terminal driver does for the suspend key (a shell that runs the program
// without exec stops too, so that its own shell takes the terminal back); true when it was
// continued (SIGCONT) afterwards, false when the stop did not take place (an orphaned group).
bool tty_stop_process(int sig, bool whole_group = false);
// The signals that arrived meanwhile ask nothing more of the main loop: SIGCONT is answered.
void tty_forget_resume();
// Ends the process with the signal's own status: default disposition, unblocked, raised.
[[noreturn]] void tty_raise_default(int sig);
