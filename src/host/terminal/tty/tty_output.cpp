// Non-blocking writes to the terminal.
#include "host/terminal/tty/tty_output.h"

#include <cerrno>
#include <csignal>
#include <ctime>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

namespace {

// Written from the main loop and read by signal handlers, so plain and at file scope.
int own_fd = -1;                    // the terminal opened again, non-blocking; -1: use the fallback
volatile sig_atomic_t cut = 0;      // the last write left part of its bytes unwritten
constexpr std::size_t kPiece = 128; // the fallback's piece: far below what a terminal buffers

int64_t now_ns() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<int64_t>(t.tv_sec) * 1000000000 + t.tv_nsec;
}

int fd() {
    return own_fd >= 0 ? own_fd : STDOUT_FILENO;
}

// Waits until the terminal has room or the time is up; false when it did not get room.
bool room_by(int64_t deadline_ns) {
    for (;;) {
        const int64_t left = deadline_ns - now_ns();
        pollfd p{fd(), POLLOUT, 0};
        const int r = poll(&p, 1, left <= 0 ? 0 : static_cast<int>((left + 999999) / 1000000));
        if (r > 0) return !(p.revents & (POLLERR | POLLNVAL)) && (p.revents & POLLOUT);
        if (r == 0 || errno != EINTR) return false;
    }
}

// One write of at most length bytes that does not wait; -1 when the terminal is gone.
long write_once(const char* bytes, std::size_t length) {
    if (own_fd < 0) {
        pollfd p{STDOUT_FILENO, POLLOUT, 0};
        if (poll(&p, 1, 0) <= 0) return 0;
        if (p.revents & (POLLERR | POLLNVAL | POLLHUP)) return -1;
        if (length > kPiece) length = kPiece;
    }
    const ssize_t n = write(fd(), bytes, length);
    if (n >= 0) return n;
    // Interrupted (by a stop signal, say): nothing written now, tried again later.
    return errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK ? 0 : -1;
}

} // namespace

void tty_output_open() {
    tty_output_close();
    char name[256];
    if (ttyname_r(STDOUT_FILENO, name, sizeof name) != 0) return;
    const int f = open(name, O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (f < 0) return;
    struct stat a {
    }, b{};
    if (fstat(f, &a) != 0 || fstat(STDOUT_FILENO, &b) != 0 || a.st_rdev != b.st_rdev) {
        close(f);
        return;
    }
    own_fd = f;
}

void tty_output_close() {
    if (own_fd >= 0) close(own_fd);
    own_fd = -1;
    cut = 0;
}

long tty_output_write_some(const char* bytes, std::size_t length) {
    std::size_t done = 0;
    while (done < length) {
        const long n = write_once(bytes + done, length - done);
        if (n < 0) return -1;
        if (n == 0) break;
        done += static_cast<std::size_t>(n);
    }
    cut = done < length;
    return static_cast<long>(done);
}

bool tty_output_write_until(const char* bytes, std::size_t length, int64_t deadline_ns) {
    std::size_t done = 0;
    while (done < length) {
        const long n = write_once(bytes + done, length - done);
        if (n < 0) break;
        if (n > 0) {
            done += static_cast<std::size_t>(n);
            cut = 1;
            continue;
        }
        if (!room_by(deadline_ns)) break;
    }
    cut = done < length;
    return done == length;
}

bool tty_output_cut() {
    return cut;
}

void tty_output_discard_if_stalled() {
    pollfd p{fd(), POLLOUT, 0};
    if (poll(&p, 1, 0) > 0 && (p.revents & POLLOUT)) return;
    // The terminal may have taken part of a sequence: whatever follows cancels it first.
    if (tcflush(fd(), TCOFLUSH) == 0) cut = 1;
}

int64_t tty_deadline_in(int milliseconds) {
    return now_ns() + static_cast<int64_t>(milliseconds) * 1000000;
}
