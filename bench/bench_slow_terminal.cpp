// The real lumarock-tty on a terminal slower than its frames (a pseudo-terminal of its own):
// the time SIGTERM takes to end it while the terminal reads nothing at all, and the time from
// Escape in the list to its end while the terminal reads 20 KB a second, with the bytes it
// wrote meanwhile; and the time from start to the first list in a terminal that is asked what it
// can show and never answers. Targets: under 1 s, under 3 s, and at most 400 ms (300 of them the
// splash).
#include "e2e/pty_run.h"
#include "e2e/tmux_session.h"
#include "support/binaries.h"

#include <chrono>
#include <cstdio>
#include <fstream>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

double ms_since(Clock::time_point t0) {
    return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
}

std::unique_ptr<PtyRun> start(const std::string& binary, const TempTree& dir) {
    std::ofstream(dir.path / "ALPHA.ANS") << "alpha\x1a";
    auto pty = std::make_unique<PtyRun>(binary, dir.path);
    if (!pty->started() || !pty->read_until_text("ALPHA.ANS", 10000)) return nullptr;
    return pty;
}

} // namespace

int main() {
    const std::string binary = built_binary("lumarock-tty");
    {
        TempTree dir;
        auto pty = start(binary, dir);
        if (!pty) {
            std::printf("lumarock-tty did not show its list\n");
            return 1;
        }
        // Full repaints until the terminal's buffer is full: it reads nothing from here on.
        for (int i = 0; i < 40; ++i) {
            pty->resize(i % 2 ? 80 : 82, i % 2 ? 25 : 27);
            std::this_thread::sleep_for(std::chrono::milliseconds(25));
        }
        const auto t0 = Clock::now();
        kill(pty->pid(), SIGTERM);
        if (!pty->wait_exit(20000, 0)) {
            std::printf("SIGTERM did not end it with the terminal not reading\n");
            return 1;
        }
        std::printf("SIGTERM, terminal not reading: %.0f ms (target: under 1000 ms)\n",
                    ms_since(t0));
    }
    {
        TempTree dir;
        auto pty = start(binary, dir);
        if (!pty) {
            std::printf("lumarock-tty did not show its list\n");
            return 1;
        }
        const std::size_t before = pty->seen().size();
        const auto t0 = Clock::now();
        pty->send("\x1b");
        if (!pty->wait_exit(60000, 20000)) {
            std::printf("Escape did not end it at 20 KB/s\n");
            return 1;
        }
        const double took = ms_since(t0);
        pty->wait_exit(0, -1);
        std::printf(
            "Escape to the end, terminal reading 20 KB/s: %.0f ms (target: under 3000 ms)\n", took);
        std::printf("bytes read from Escape to the end: %zu\n", pty->seen().size() - before);
    }
    {
        TempTree dir;
        dir.write("ALPHA.ANS", "alpha\x1a");
        const auto t0 = Clock::now();
        PtyRun pty(binary, dir.path, "xterm-256color", true);
        if (!pty.started() || !pty.read_until_text("ALPHA.ANS", 10000)) {
            std::printf("lumarock-tty did not show its list in a silent terminal\n");
            return 1;
        }
        const double took = ms_since(t0);
        if (pty.seen().find("\x1b[c") == std::string::npos) {
            std::printf("lumarock-tty did not ask the terminal\n");
            return 1;
        }
        std::printf("start to first list, terminal never answering: %.0f ms (target: at most 400 "
                    "ms)\n",
                    took);
    }
    return 0;
}
