// The real binary on a pseudo-terminal of the test's own, whose reading end the test holds: it
// reads everything, reads at a set rate, or stops reading, so that the program meets a terminal
// slower than its frames (a stalled ssh, a frozen terminal). The child is killed at the end.
#pragma once

#include "support/child_processes.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <optional>
#include <poll.h>
#include <pty.h>
#include <string>
#include <sys/ioctl.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

class PtyRun {
  public:
    // Runs binary in dir on an 80×25 terminal of the given TERM, in 24-bit colour (COLORTERM as
    // given; empty: unset) and UTF-8, in cells; with ask set, the program asks the terminal what
    // it can show (and gets no answer).
    PtyRun(const std::string& binary, const std::filesystem::path& dir,
           const std::string& term = "xterm-256color", bool ask = false,
           const std::string& colorterm = "truecolor") {
        std::vector<std::string> env;
        for (char** e = environ; *e; ++e) {
            const std::string kv = *e;
            const std::string key = kv.substr(0, kv.find('='));
            if (key != "DISPLAY" && key != "WAYLAND_DISPLAY" && key != "TERM" &&
                key != "COLORTERM" && key != "LC_ALL" && key != "LUMAROCK_PIXELS")
                env.push_back(kv);
        }
        // Cells, not pixels: this terminal answers no question.
        for (const std::string& kv : {"TERM=" + term, std::string("LC_ALL=C.UTF-8")})
            env.push_back(kv);
        if (!colorterm.empty()) env.push_back("COLORTERM=" + colorterm);
        if (!ask) env.push_back("LUMAROCK_PIXELS=0");
        std::vector<char*> envp;
        for (std::string& s : env) envp.push_back(s.data());
        envp.push_back(nullptr);
        const std::string cwd = dir.string();
        winsize ws{};
        ws.ws_col = 80;
        ws.ws_row = 25;
        const pid_t parent = getpid();
        pid_ = forkpty(&master_, nullptr, nullptr, &ws);
        if (pid_ == 0) {
            // A session of its own already (the terminal's), so its own group too.
            prctl(PR_SET_PDEATHSIG, SIGKILL);
            if (getppid() != parent) _exit(125);
            if (chdir(cwd.c_str()) != 0) _exit(126);
            execle(binary.c_str(), binary.c_str(), static_cast<char*>(nullptr), envp.data());
            _exit(127);
        }
        if (pid_ > 0) child_process_adopt(pid_);
        if (master_ >= 0) fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
    }
    ~PtyRun() {
        if (pid_ > 0 && !status_) child_process_end(pid_);
        if (master_ >= 0) close(master_);
    }
    PtyRun(const PtyRun&) = delete;
    PtyRun& operator=(const PtyRun&) = delete;

    bool started() const { return pid_ > 0 && master_ >= 0; }
    pid_t pid() const { return pid_; }
    // Everything read from the terminal so far.
    const std::string& seen() const { return seen_; }

    void send(const std::string& bytes) { (void)!write(master_, bytes.data(), bytes.size()); }
    void resize(int cols, int rows) {
        winsize ws{};
        ws.ws_col = static_cast<unsigned short>(cols);
        ws.ws_row = static_cast<unsigned short>(rows);
        ioctl(master_, TIOCSWINSZ, &ws);
    }

    // Reads everything until the text has been written or the time is up.
    bool read_until_text(const std::string& text, int timeout_ms) {
        return pump_until([&] { return seen_.find(text) != std::string::npos; }, timeout_ms, -1);
    }
    // The raw wait status once the program has ended, reading meanwhile at the given rate in
    // bytes a second (0: not reading at all, -1: as fast as it comes); nullopt if it runs on.
    // Once it has ended, what it wrote last and the test had not read yet is read too.
    std::optional<int> wait_exit(int timeout_ms, long bytes_per_second) {
        pump_until([&] { return reaped(); }, timeout_ms, bytes_per_second);
        if (status_ && bytes_per_second != 0) {
            char buf[4096];
            for (ssize_t n; (n = read(master_, buf, sizeof buf)) > 0;)
                seen_.append(buf, static_cast<std::size_t>(n));
        }
        return status_;
    }

    // Waits, reading nothing, until done() or the time is up.
    bool wait_unread(const std::function<bool()>& done, int timeout_ms) {
        return pump_until(done, timeout_ms, 0);
    }
    // Whether the terminal holds all it can of what the program writes (its next write waits).
    bool output_full() const {
        const int fd = open_terminal();
        pollfd p{fd, POLLOUT, 0};
        const bool full = fd >= 0 && poll(&p, 1, 0) == 0;
        if (fd >= 0) close(fd);
        return full;
    }
    // The bytes sent to the program that it has not read yet (-1 when that cannot be told).
    int input_unread() const {
        const int fd = open_terminal();
        int n = -1;
        if (fd >= 0 && ioctl(fd, FIONREAD, &n) != 0) n = -1;
        if (fd >= 0) close(fd);
        return n;
    }

  private:
    // The program's end of the terminal, opened again (not as the test's controlling terminal).
    int open_terminal() const {
        const char* name = master_ >= 0 ? ptsname(master_) : nullptr;
        return name ? open(name, O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC) : -1;
    }
    bool reaped() {
        int status = 0;
        if (!status_ && child_process_ended(pid_)) {
            child_process_kill(pid_); // what it left behind in its group
            waitpid(pid_, &status, 0);
            status_ = status;
        }
        return status_.has_value();
    }
    // Reads until done() or the time is up: rate 0 reads nothing, a negative rate everything,
    // else at most that many bytes a second, in slices of 20 ms.
    bool pump_until(const std::function<bool()>& done, int timeout_ms, long rate) {
        using Clock = std::chrono::steady_clock;
        const auto end = Clock::now() + std::chrono::milliseconds(timeout_ms);
        constexpr int kSliceMs = 20;
        while (!done()) {
            if (Clock::now() >= end) return false;
            const auto slice_end = Clock::now() + std::chrono::milliseconds(kSliceMs);
            long budget = rate < 0 ? -1 : rate * kSliceMs / 1000;
            while (Clock::now() < slice_end && budget != 0) {
                pollfd p{master_, POLLIN, 0};
                if (poll(&p, 1, 2) <= 0) continue;
                char buf[4096];
                const std::size_t want =
                    budget < 0 ? sizeof buf : std::min<std::size_t>(sizeof buf, budget);
                const ssize_t n = read(master_, buf, want);
                if (n <= 0) break;
                seen_.append(buf, static_cast<std::size_t>(n));
                if (budget > 0) budget -= n;
                if (done()) return true;
            }
            std::this_thread::sleep_until(slice_end);
        }
        return true;
    }

    pid_t pid_ = -1;
    int master_ = -1;
    std::string seen_;
    std::optional<int> status_;
};
