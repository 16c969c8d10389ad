// Signal handlers, the self-pipe and the flags they set.
#include "host/terminal/tty/tty_signals.h"

#include "host/terminal/tty/tty_state.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace {

// What the handlers share with the main loop, at file scope as handlers can reach nothing else.
struct SignalGlobal {
    int pipe_read = -1, pipe_write = -1;
    volatile sig_atomic_t interrupt = 0, terminate = 0, stop = 0, resumed = 0, resize = 0;
    volatile sig_atomic_t continued = 0; // counts SIGCONTs, for tty_stop_process
    bool can_stop = true;
    struct sigaction old_actions[NSIG] = {};
    bool replaced[NSIG] = {};
} g;

// Faults: the program cannot go on, so the handler restores and ends at once. SIGTRAP and SIGSYS
// come from breakpoints and seccomp as often as from kill, so they count here too.
const int kFaultSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGTRAP, SIGSYS};
// The other signals whose default action ends the process (SIGINT is Ctrl-Break, apart).
const int kEndSignals[] = {
    SIGHUP,    SIGQUIT, SIGUSR1, SIGUSR2,   SIGPIPE, SIGALRM,
    SIGTERM,   SIGXCPU, SIGXFSZ, SIGVTALRM, SIGPROF, SIGIO,
#ifdef SIGPWR
    SIGPWR,
#endif
#ifdef SIGSTKFLT
    SIGSTKFLT,
#endif
};
const int kStopSignals[] = {SIGTSTP, SIGTTIN, SIGTTOU};

void wake_main_loop() {
    const int saved_errno = errno;
    char byte = 1;
    if (g.pipe_write >= 0) (void)!write(g.pipe_write, &byte, 1);
    errno = saved_errno;
}

void give_back_and_end(int sig) {
    tty_restore_from_signal();
    tty_raise_default(sig);
}

void on_end_signal(int sig) {
    if (g.terminate) give_back_and_end(sig); // asked twice: the main loop is not answering
    g.terminate = sig;
    wake_main_loop();
}

void on_interrupt(int sig) {
    if (g.interrupt) give_back_and_end(sig);
    g.interrupt = 1;
    wake_main_loop();
}

void on_stop_signal(int sig) {
    g.stop = sig;
    wake_main_loop();
}

void on_continue(int) {
    g.continued = g.continued + 1;
    g.resumed = 1;
    wake_main_loop();
}

void on_resize(int) {
    g.resize = 1;
    wake_main_loop();
}

void on_fault(int sig) {
    give_back_and_end(sig);
}

// Installs a handler; where keep_ignored, a signal ignored from the start is left so (a
// program started under nohup keeps running when the terminal hangs up).
void install(int sig, void (*handler)(int), int flags, bool keep_ignored) {
    struct sigaction old {};
    if (sigaction(sig, nullptr, &old) != 0) return;
    if (keep_ignored && old.sa_handler == SIG_IGN) return;
    struct sigaction sa {};
    sa.sa_handler = handler;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = flags;
    if (sigaction(sig, &sa, &g.old_actions[sig]) == 0) g.replaced[sig] = true;
}

} // namespace

bool tty_signals_install() {
    int fds[2];
    if (pipe(fds) != 0) return false;
    for (int fd : fds) {
        fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
        fcntl(fd, F_SETFD, FD_CLOEXEC);
    }
    g.pipe_read = fds[0];
    g.pipe_write = fds[1];
    g.interrupt = 0;
    g.terminate = 0;
    g.stop = 0;
    g.resumed = 0;
    g.resize = 0;

    struct sigaction tstp {};
    g.can_stop = sigaction(SIGTSTP, nullptr, &tstp) == 0 && tstp.sa_handler != SIG_IGN;
    for (int sig : kEndSignals) install(sig, on_end_signal, SA_RESTART, true);
    for (int sig = SIGRTMIN; sig <= SIGRTMAX; ++sig) install(sig, on_end_signal, SA_RESTART, true);
    install(SIGINT, on_interrupt, SA_RESTART, true);
    // Without SA_RESTART: a read or write in the background that raised one of these returns,
    // rather than raising it again and again.
    for (int sig : kStopSignals) install(sig, on_stop_signal, 0, true);
    install(SIGCONT, on_continue, SA_RESTART, false);
    install(SIGWINCH, on_resize, SA_RESTART, false);
    for (int sig : kFaultSignals) install(sig, on_fault, SA_RESETHAND | SA_NODEFER, false);
    return true;
}

void tty_signals_remove() {
    for (int sig = 1; sig < NSIG; ++sig) {
        if (!g.replaced[sig]) continue;
        sigaction(sig, &g.old_actions[sig], nullptr);
        g.replaced[sig] = false;
    }
    for (int* fd : {&g.pipe_read, &g.pipe_write}) {
        if (*fd >= 0) close(*fd);
        *fd = -1;
    }
}

int tty_signal_fd() {
    return g.pipe_read;
}

TtySignals tty_take_signals() {
    char buf[64];
    while (g.pipe_read >= 0 && read(g.pipe_read, buf, sizeof buf) > 0) {
    }
    TtySignals s;
    s.interrupt = g.interrupt;
    s.terminate = g.terminate; // stays set: a second one ends the process from the handler
    s.stop = g.stop;
    s.resumed = g.resumed;
    s.resize = g.resize;
    g.interrupt = 0;
    g.stop = 0;
    g.resumed = 0;
    g.resize = 0;
    return s;
}

bool tty_can_stop() {
    return g.can_stop;
}

bool tty_stop_process(int sig, bool whole_group) {
    struct sigaction dfl {
    }, mine{};
    dfl.sa_handler = SIG_DFL;
    sigemptyset(&dfl.sa_mask);
    const sig_atomic_t before = g.continued;
    sigaction(sig, &dfl, &mine);
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, sig);
    sigprocmask(SIG_UNBLOCK, &set, nullptr);
    // The process stops here until SIGCONT (a signal sent to its own group reaches the process
    // before kill returns, as for raise).
    if (!whole_group || kill(0, sig) != 0) raise(sig);
    sigaction(sig, &mine, nullptr);
    return g.continued != before;
}

void tty_forget_resume() {
    g.resumed = 0;
    g.stop = 0;
}

void tty_raise_default(int sig) {
    struct sigaction dfl {};
    dfl.sa_handler = SIG_DFL;
    sigemptyset(&dfl.sa_mask);
    sigaction(sig, &dfl, nullptr);
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, sig);
    sigprocmask(SIG_UNBLOCK, &set, nullptr);
    raise(sig);
    _exit(128 + sig); // a signal whose default action does not end the process
}
