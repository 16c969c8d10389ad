// Raw mode and the setup steps, given back on every way out and taken again after a stop.
#include "host/terminal/tty/tty_state.h"

#include "host/terminal/tty/terminal_sequences.h"
#include "host/terminal/tty/tty_output.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

namespace {

constexpr int kMaxSteps = 16;
constexpr std::size_t kStepBytes = kTtyStepBytes;
static_assert(kStepBytes <= 255, "a step's lengths are kept in a byte");
// How long a way out waits for a terminal that does not take its bytes.
constexpr int kLeaveWaitMs = 500;
constexpr int kSignalWaitMs = 250;
constexpr int kTakeWaitMs = 250;

struct Step {
    bool used = false;
    bool confirmed = false; // the terminal's input is drained to its answer after the undo
    char setup[kStepBytes] = {};
    char undo[kStepBytes] = {};
    uint8_t setup_length = 0, undo_length = 0;
};

enum State : sig_atomic_t {
    Off,       // not taken
    Taken,     // raw input and every step set up
    GivenBack, // given back for a stop; taken again on SIGCONT
    Unknown,   // stopped from outside: the steps may still be set up, or the shell changed them
};

// The state a signal handler needs to give the terminal back, at file scope as handlers can
// reach nothing else. Changed only with the signals blocked.
struct TtyGlobal {
    volatile sig_atomic_t state = Off;
    termios saved{}, raw{};
    Step steps[kMaxSteps];
} g;

// Blocks every signal for as long as it lives: the steps change, or the terminal is being given
// back, and no handler may see it half done.
struct SignalsBlocked {
    sigset_t old;
    SignalsBlocked() {
        sigset_t all;
        sigfillset(&all);
        sigprocmask(SIG_BLOCK, &all, &old);
    }
    ~SignalsBlocked() { sigprocmask(SIG_SETMASK, &old, nullptr); }
    SignalsBlocked(const SignalsBlocked&) = delete;
    SignalsBlocked& operator=(const SignalsBlocked&) = delete;
};

// Whether the process may use the terminal: it is in the terminal's foreground, or the terminal
// has no job control to tell (not the controlling terminal, or gone).
bool foreground() {
    const pid_t group = tcgetpgrp(STDIN_FILENO);
    return group < 0 || group == getpgrp();
}

// Sets the terminal's modes. SIGTTOU stays blocked meanwhile, so a process in the background
// is not stopped (over and over) for it.
void set_modes(const termios& t) {
    sigset_t ttou, old;
    sigemptyset(&ttou);
    sigaddset(&ttou, SIGTTOU);
    sigprocmask(SIG_BLOCK, &ttou, &old);
    while (tcsetattr(STDIN_FILENO, TCSANOW, &t) != 0 && errno == EINTR) {
    }
    sigprocmask(SIG_SETMASK, &old, nullptr);
}

// Async-signal-safe: the undo bytes of every step, last first (a terminal that stopped reading
// has what it did not take discarded, and room for them then); a cut-off sequence cancelled.
void write_undo(int64_t deadline) {
    tty_output_discard_if_stalled();
    if (tty_output_cut()) tty_output_write_until(seq::kCancel, 1, deadline);
    for (int i = kMaxSteps - 1; i >= 0; --i) {
        const Step& s = g.steps[i];
        if (s.used) tty_output_write_until(s.undo, s.undo_length, deadline);
    }
}

// Async-signal-safe: after an undo that changes how the terminal encodes its input, the input
// it sent before it read the undo is read and dropped: it is asked for its primary device
// attributes (CSI c), which it answers after everything it sent before, and its input read up
// to the answer (CSI ? ... c) or the deadline. The input stays raw meanwhile.
void drain_to_answer(int64_t deadline) {
    bool confirmed = false;
    for (const Step& s : g.steps) confirmed = confirmed || (s.used && s.confirmed);
    if (!confirmed || !tty_output_write_until(seq::kDeviceAttributesQuery,
                                              sizeof seq::kDeviceAttributesQuery - 1, deadline))
        return;
    int state = 0; // 1: ESC, 2: ESC [, 3: in ESC [ ? ...
    for (;;) {
        const int64_t left_ms = (deadline - tty_deadline_in(0)) / 1000000;
        if (left_ms <= 0) return;
        pollfd p{STDIN_FILENO, POLLIN, 0};
        const int ready = poll(&p, 1, static_cast<int>(left_ms));
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0 || !(p.revents & POLLIN)) return;
        char buf[256];
        const ssize_t n = read(STDIN_FILENO, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        for (ssize_t i = 0; i < n; ++i) {
            const char c = buf[i];
            if (c == '\x1b')
                state = 1;
            else if (state == 1)
                state = c == '[' ? 2 : 0;
            else if (state == 2)
                state = c == '?' ? 3 : 0;
            else if (state == 3 && c == 'c')
                return; // the answer: everything sent before it has been read
            else if (state == 3 && !((c >= '0' && c <= '9') || c == ';'))
                state = 0;
        }
    }
}

void write_setup(int64_t deadline) {
    for (const Step& s : g.steps)
        if (s.used) tty_output_write_until(s.setup, s.setup_length, deadline);
}

// Async-signal-safe: the terminal as it was before it was taken. In the background the terminal
// is another job's, whose shell has put back its own settings: nothing is written then, and
// what was set up may still be there when the terminal is taken again.
void give_back(int wait_ms) {
    if (g.state != Taken) return;
    if (!foreground()) {
        g.state = Unknown;
        return;
    }
    write_undo(tty_deadline_in(wait_ms));
    drain_to_answer(tty_deadline_in(wait_ms));
    set_modes(g.saved);
    g.state = GivenBack;
}

// Sets everything up again; from the unknown state, what may still be set up is undone first,
// so that what is pushed (titles, keyboard flags) is pushed once.
void take_again() {
    const int64_t deadline = tty_deadline_in(kTakeWaitMs);
    if (g.state == Unknown) write_undo(deadline);
    set_modes(g.raw);
    write_setup(deadline);
    g.state = Taken;
}

void copy_bytes(char* to, uint8_t& length, std::string_view from) {
    std::memcpy(to, from.data(), from.size());
    length = static_cast<uint8_t>(from.size());
}

} // namespace

bool tty_enter(std::string& error) {
    if (g.state != Off) return true;
    if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) {
        error = "standard input and output must be a terminal";
        return false;
    }
    if (tcgetattr(STDIN_FILENO, &g.saved) != 0) {
        error = std::string("cannot read the terminal's settings: ") + std::strerror(errno);
        return false;
    }
    // Raw input that returns at once with what is there; output processing kept.
    g.raw = g.saved;
    g.raw.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR |
                                            ICRNL | IXON | IXOFF);
    g.raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
    g.raw.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB);
    g.raw.c_cflag |= CS8;
    g.raw.c_cc[VMIN] = 0;
    g.raw.c_cc[VTIME] = 0;
    for (Step& s : g.steps) s = Step{};

    if (!tty_signals_install()) {
        error = std::string("cannot make a pipe: ") + std::strerror(errno);
        return false;
    }
    // Started in the background: stopped until brought to the foreground, as the terminal's
    // settings cannot be changed from there.
    while (!foreground()) {
        if (!tty_stop_process(SIGTTOU) && !foreground()) {
            error = "the terminal belongs to another job, and this one cannot wait for it";
            tty_signals_remove();
            return false;
        }
    }
    tty_output_open();
    {
        SignalsBlocked blocked;
        if (tcsetattr(STDIN_FILENO, TCSANOW, &g.raw) != 0) {
            error = std::string("cannot set the terminal to raw input: ") + std::strerror(errno);
            tty_output_close();
            tty_signals_remove();
            return false;
        }
        g.state = Taken;
    }
    return true;
}

void tty_leave() {
    if (g.state == Off) return;
    {
        SignalsBlocked blocked;
        if (g.state == Unknown) g.state = Taken; // nothing to go by: undo it all
        give_back(kLeaveWaitMs);
        // What was typed but not read, and late replies of the terminal, are not the shell's.
        tcflush(STDIN_FILENO, TCIFLUSH);
        g.state = Off;
    }
    tty_output_close();
    tty_signals_remove();
}

bool tty_active() {
    return g.state == Taken;
}

namespace {

bool add_step(std::string_view setup, std::string_view undo, bool confirmed, bool write_now) {
    // A sequence is kept whole or not at all: one cut short would leave the terminal inside it.
    if (setup.size() > kStepBytes || undo.size() > kStepBytes) return false;
    SignalsBlocked blocked;
    for (Step& s : g.steps) {
        if (s.used) continue;
        copy_bytes(s.setup, s.setup_length, setup);
        copy_bytes(s.undo, s.undo_length, undo);
        s.confirmed = confirmed;
        s.used = true;
        if (write_now && g.state == Taken)
            tty_output_write_until(s.setup, s.setup_length, tty_deadline_in(kTakeWaitMs));
        return true;
    }
    return false;
}

} // namespace

bool tty_add_step(std::string_view setup, std::string_view undo, bool confirmed) {
    return add_step(setup, undo, confirmed, true);
}

bool tty_add_step_queued(std::string_view setup, std::string_view undo, bool confirmed) {
    return add_step(setup, undo, confirmed, false);
}

bool tty_suspend(int sig, bool whole_group) {
    {
        SignalsBlocked blocked;
        give_back(kLeaveWaitMs);
    }
    for (;;) {
        const bool continued = tty_stop_process(sig, whole_group);
        if (foreground()) break;
        if (!continued) return false; // cannot stop, and the terminal is someone else's
        sig = SIGTTOU;                // continued in the background: wait for the foreground
        whole_group = false;
    }
    {
        SignalsBlocked blocked;
        take_again();
    }
    tty_forget_resume();
    return true;
}

bool tty_resume() {
    if (g.state == Off) return false;
    if (!foreground()) {
        // Continued in the background after a stop from outside: the terminal is not ours now.
        if (g.state == Taken) g.state = Unknown;
        for (;;) {
            if (!tty_stop_process(SIGTTOU)) return false;
            if (foreground()) break;
        }
    } else if (g.state == Taken) {
        g.state = Unknown; // a stop from outside may have let the shell change anything
    }
    {
        SignalsBlocked blocked;
        take_again();
    }
    tty_forget_resume();
    return true;
}

void tty_end_by_signal(int sig) {
    {
        SignalsBlocked blocked;
        if (g.state == Unknown) g.state = Taken;
        give_back(kSignalWaitMs);
        g.state = Off;
    }
    tty_raise_default(sig);
}

void tty_restore_from_signal() {
    if (g.state == Unknown) g.state = Taken;
    give_back(kSignalWaitMs);
    g.state = Off;
}

TtySize tty_size() {
    winsize ws{};
    if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &ws) != 0) return {};
    TtySize s;
    if (ws.ws_col > 0 && ws.ws_row > 0) {
        s.cols = ws.ws_col;
        s.rows = ws.ws_row;
    }
    if (ws.ws_xpixel > 0 && ws.ws_ypixel > 0) {
        s.width = ws.ws_xpixel;
        s.height = ws.ws_ypixel;
    }
    return s;
}
