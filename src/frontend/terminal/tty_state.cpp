// Raw mode, the alternate screen, and restoring them from any way out.
#include "frontend/terminal/tty_state.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

namespace {

// The state a signal handler needs to give the terminal back. Signal handlers can reach nothing
// else, so this one instance lives at file scope.
struct TtyGlobal {
    bool active = false;
    termios saved{};
    int pipe_read = -1, pipe_write = -1;
    char restore[160] = {};
    std::size_t restore_length = 0;
    volatile sig_atomic_t interrupt = 0, terminate = 0, resize = 0;
    struct sigaction old_actions[NSIG] = {};
    bool replaced[NSIG] = {};
} g;

constexpr char kEnter[] = "\x1b[?1049h\x1b[?25l\x1b[?u";
constexpr char kRestorePlain[] = "\x1b[?2026l\x1b[0m\x1b[?25h\x1b[?1049l";
constexpr char kRestoreKitty[] = "\x1b[?2026l\x1b[0m\x1b[<u\x1b[?25h\x1b[?1049l";

const int kLeaveSignals[] = {SIGTERM, SIGHUP, SIGINT};
const int kCrashSignals[] = {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL};

// What is written on the way out: the commands that remove the images shown, if any, then the
// terminal's modes given back.
char images_delete[96] = {};
bool kitty_pushed = false;

void set_restore() {
    const char* modes = kitty_pushed ? kRestoreKitty : kRestorePlain;
    const std::size_t a = std::strlen(images_delete), b = std::strlen(modes);
    std::memcpy(g.restore, images_delete, a);
    std::memcpy(g.restore + a, modes, b);
    g.restore[a + b] = 0;
    g.restore_length = a + b;
}

// Async-signal-safe: write and tcsetattr only.
void restore_now() {
    if (!g.active) return;
    std::size_t done = 0;
    while (done < g.restore_length) {
        ssize_t n = write(STDOUT_FILENO, g.restore + done, g.restore_length - done);
        if (n <= 0 && errno != EINTR) break;
        if (n > 0) done += static_cast<std::size_t>(n);
    }
    tcsetattr(STDIN_FILENO, TCSANOW, &g.saved);
    g.active = false;
}

void wake_main_loop() {
    int saved_errno = errno;
    char byte = 1;
    if (g.pipe_write >= 0) (void)!write(g.pipe_write, &byte, 1);
    errno = saved_errno;
}

void on_leave_signal(int sig) {
    if (sig == SIGINT) {
        g.interrupt = 1;
    } else if (g.terminate) { // asked twice: the main loop is not answering
        restore_now();
        _exit(128 + sig);
    } else {
        g.terminate = sig;
    }
    wake_main_loop();
}

void on_resize(int) {
    g.resize = 1;
    wake_main_loop();
}

void on_crash(int sig) {
    restore_now();
    signal(sig, SIG_DFL);
    raise(sig);
}

void install(int sig, void (*handler)(int), int flags) {
    struct sigaction sa {};
    sa.sa_handler = handler;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = flags;
    if (sigaction(sig, &sa, &g.old_actions[sig]) == 0) g.replaced[sig] = true;
}

} // namespace

bool tty_enter(std::string& error) {
    if (g.active) return true;
    if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) {
        error = "standard input and output must be a terminal";
        return false;
    }
    if (tcgetattr(STDIN_FILENO, &g.saved) != 0) {
        error = std::string("cannot read the terminal's settings: ") + std::strerror(errno);
        return false;
    }
    int fds[2];
    if (pipe(fds) != 0) {
        error = std::string("cannot make a pipe: ") + std::strerror(errno);
        return false;
    }
    for (int fd : fds) {
        fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
        fcntl(fd, F_SETFD, FD_CLOEXEC);
    }
    g.pipe_read = fds[0];
    g.pipe_write = fds[1];
    g.interrupt = 0;
    g.terminate = 0;
    g.resize = 0;
    kitty_pushed = false;
    images_delete[0] = 0;
    set_restore();

    // Raw input that returns at once with what is there; output processing kept.
    termios raw = g.saved;
    raw.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR |
                                          ICRNL | IXON | IXOFF);
    raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
    raw.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB);
    raw.c_cflag |= CS8;
    raw.c_cc[VMIN] = 0;
    raw.c_cc[VTIME] = 0;

    g.active = true;
    for (int sig : kLeaveSignals) install(sig, on_leave_signal, SA_RESTART);
    install(SIGWINCH, on_resize, SA_RESTART);
    for (int sig : kCrashSignals) install(sig, on_crash, SA_RESETHAND | SA_NODEFER);
    install(SIGPIPE, SIG_IGN, 0);
    if (tcsetattr(STDIN_FILENO, TCSANOW, &raw) != 0) {
        error = std::string("cannot set the terminal to raw input: ") + std::strerror(errno);
        tty_leave();
        return false;
    }
    tty_write(kEnter);
    return true;
}

void tty_leave() {
    if (g.active) {
        tty_write(g.restore);
        // Flushing drops what was typed but not read, and late replies of the terminal.
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &g.saved);
        g.active = false;
    }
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

bool tty_active() {
    return g.active;
}

void tty_note_kitty_pushed() {
    kitty_pushed = true;
    set_restore();
}

void tty_note_images_shown(const std::string& delete_commands) {
    const std::size_t n = std::min(delete_commands.size(), sizeof images_delete - 1);
    std::memcpy(images_delete, delete_commands.data(), n);
    images_delete[n] = 0;
    set_restore();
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
    s.terminate = g.terminate;
    s.resize = g.resize;
    g.interrupt = 0;
    g.resize = 0;
    return s;
}

bool tty_size(int& cols, int& rows) {
    winsize ws{};
    if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &ws) != 0 || ws.ws_col == 0 || ws.ws_row == 0)
        return false;
    cols = ws.ws_col;
    rows = ws.ws_row;
    return true;
}

bool tty_write(const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = write(STDOUT_FILENO, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}
