// Temporary files are named ".lumarock-render-PID-N.part" in the image's directory: short, so
// that any image name has room, hidden, and never an image's name. While one is being written
// its path sits in a slot that the signal handler can read without locks.
#include "image_file.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <limits.h>
#include <pthread.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int kEndingSignals[] = {SIGTERM, SIGINT, SIGHUP};

// More slots than workers can be asked for (-j 1024).
constexpr std::size_t kSlots = 1100;

struct TemporarySlot {
    std::atomic<bool> taken{false}; // a worker owns the slot
    std::atomic<int> state{0};      // kNone, kMaking or kMade
    char path[PATH_MAX]{};
};
constexpr int kNone = 0, kMaking = 1, kMade = 2;
// Initialized when the program is built (all zero), so that the slots cost no memory until used:
// run-time initialization would touch every one of their pages at each start.
constinit TemporarySlot temporaries[kSlots];
std::atomic<unsigned long> temporary_count{0};
std::atomic<bool> ending{false}; // a signal is ending the process

// A slot for one temporary file. The signal handler waits for a file being made (one open) and
// removes those made; once it has begun, no more are made. Signals are blocked in the worker
// while it makes one, so that the handler never waits for its own thread.
class TemporaryName {
  public:
    TemporaryName() {
        for (TemporarySlot& s : temporaries) {
            bool expected = false;
            if (s.taken.compare_exchange_strong(expected, true)) {
                slot_ = &s;
                break;
            }
        }
    }
    ~TemporaryName() {
        if (!slot_) return;
        slot_->state.store(kNone);
        slot_->taken.store(false);
    }
    TemporaryName(const TemporaryName&) = delete;
    TemporaryName& operator=(const TemporaryName&) = delete;

    // Creates the file; -1 with errno set when it cannot (ECANCELED once a signal is ending the
    // process).
    int make(const std::string& path) {
        const bool kept = slot_ && path.size() < sizeof slot_->path;
        if (kept) {
            std::memcpy(slot_->path, path.c_str(), path.size() + 1);
            slot_->state.store(kMaking);
        }
        if (ending.load()) {
            if (kept) slot_->state.store(kNone);
            errno = ECANCELED;
            return -1;
        }
        const int fd =
            ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOCTTY | O_CLOEXEC, 0666);
        const int err = errno;
        if (kept) slot_->state.store(fd >= 0 ? kMade : kNone);
        errno = err;
        return fd;
    }

  private:
    TemporarySlot* slot_ = nullptr;
};

extern "C" void remove_temporaries_and_end(int sig) {
    ending.store(true);
    for (TemporarySlot& s : temporaries) {
        while (s.state.load() == kMaking) {
        }
        if (s.state.load() == kMade) ::unlink(s.path);
    }
    ::signal(sig, SIG_DFL);
    ::raise(sig);
}

std::string failed(const std::string& path, int err) {
    return "cannot write " + path + ": " + std::strerror(err);
}

bool write_all(int fd, const std::vector<uint8_t>& bytes, int& err) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            err = n < 0 ? errno : ENOSPC;
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// A device, FIFO or socket (or a file named through a descriptor): written to as it is.
bool write_in_place(const std::string& path, const std::vector<uint8_t>& bytes,
                    std::string& error) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
    int err = 0;
    bool ok = fd >= 0 && write_all(fd, bytes, err);
    if (fd < 0) err = errno;
    if (fd >= 0 && ::close(fd) != 0 && ok) {
        ok = false;
        err = errno;
    }
    if (!ok) error = failed(path, err);
    return ok;
}

// The bytes under a temporary name in the directory of `target`, then renamed to it. `mode` is
// that of the file being replaced, or -1 for a new one (which gets what the umask leaves).
bool replace_whole(const std::string& shown, const std::string& target, int mode,
                   const std::vector<uint8_t>& bytes, std::string& error) {
    const std::size_t slash = target.rfind('/');
    const std::string dir = slash == std::string::npos ? "" : target.substr(0, slash + 1);
    std::string temp;
    int fd = -1, err = 0;
    TemporaryName held;
    sigset_t ending_signals, before;
    sigemptyset(&ending_signals);
    for (int sig : kEndingSignals) sigaddset(&ending_signals, sig);
    pthread_sigmask(SIG_BLOCK, &ending_signals, &before);
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        temp = dir + ".lumarock-render-" + std::to_string(::getpid()) + "-" +
               std::to_string(temporary_count++) + ".part";
        fd = held.make(temp);
        if (fd < 0 && errno != EEXIST) break;
    }
    if (fd < 0) err = errno;
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
    if (fd < 0) {
        error = failed(shown, err);
        return false;
    }
    bool ok = (mode < 0 || ::fchmod(fd, static_cast<mode_t>(mode)) == 0 || (err = errno, false)) &&
              write_all(fd, bytes, err);
    if (::close(fd) != 0 && ok) {
        ok = false;
        err = errno;
    }
    if (ok && ::rename(temp.c_str(), target.c_str()) != 0) {
        ok = false;
        err = errno;
    }
    if (!ok) {
        ::unlink(temp.c_str());
        error = failed(shown, err);
    }
    return ok;
}

bool starts_with_proc(const std::string& s) {
    return s.rfind("/proc/", 0) == 0;
}

// Whether the path names an open descriptor (/dev/stdout, /dev/fd/N, /proc/PID/fd/N).
bool names_a_descriptor(const std::string& path) {
    char link[PATH_MAX];
    const ssize_t n = ::readlink(path.c_str(), link, sizeof link - 1);
    if (n > 0 && starts_with_proc(std::string(link, static_cast<std::size_t>(n)))) return true;
    const std::size_t slash = path.rfind('/');
    const std::string dir = slash == std::string::npos ? "." : path.substr(0, slash + 1);
    char real[PATH_MAX];
    return ::realpath(dir.c_str(), real) && starts_with_proc(real);
}

} // namespace

bool write_image_file(const std::string& path, const std::vector<uint8_t>& bytes,
                      std::string& error) {
    struct stat st;
    if (::lstat(path.c_str(), &st) != 0) {
        if (errno == ENOENT) return replace_whole(path, path, -1, bytes, error);
        error = failed(path, errno);
        return false;
    }
    std::string target = path;
    if (S_ISLNK(st.st_mode)) {
        if (names_a_descriptor(path)) return write_in_place(path, bytes, error);
        char real[PATH_MAX];
        if (::stat(path.c_str(), &st) != 0 || !::realpath(path.c_str(), real)) {
            error = "cannot write " + path + ": a symbolic link to nothing that can be written";
            return false;
        }
        target = real;
    }
    if (S_ISDIR(st.st_mode)) {
        error = failed(path, EISDIR);
        return false;
    }
    if (!S_ISREG(st.st_mode)) return write_in_place(path, bytes, error);
    return replace_whole(path, target, static_cast<int>(st.st_mode & 07777), bytes, error);
}

void remove_temporaries_on_signals() {
    struct sigaction sa {};
    sa.sa_handler = remove_temporaries_and_end;
    sigemptyset(&sa.sa_mask);
    for (int sig : kEndingSignals) {
        struct sigaction old {};
        // A signal ignored when the tool started (nohup) stays ignored.
        if (::sigaction(sig, nullptr, &old) == 0 && old.sa_handler == SIG_IGN) continue;
        ::sigaction(sig, &sa, nullptr);
    }
}
