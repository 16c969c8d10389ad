// CPU used by the program while it sits in its main loop, on the real clock: the Machine
// must sleep between frame edges instead of spinning, and across them at rest. Measured from a
// second after the start (the splash and the first list behind it) to the Escape that ends the
// run (the closing fade, which works every frame, is not rest). Target: under 0.3% of a core.
// With --extended, the extended view, which also looks at the mouse every pass of its list.
#include "pc/dos/memory/memory_dos.h"
#include "pc/frontend_port.h"
#include "pc/machine.h"
#include "program/shell/run_outcome.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string_view>
#include <sys/resource.h>
#include <thread>

namespace {

// Sleeps as a real frontend does and presses Escape once the measured time is over.
double cpu_seconds();

class TimedFrontend : public Frontend {
  public:
    int64_t rest_from, escape_at;
    bool resting = false, sent = false;
    uint64_t frames = 0, frames_at_rest = 0;
    double cpu_from = 0, cpu_rest = 0;
    std::chrono::steady_clock::time_point wall_from, wall_to;
    TimedFrontend(int64_t from, int64_t at) : rest_from(from), escape_at(at) {}
    void present(Machine&, const Frame&) override { ++frames; }
    void pump(Machine& m) override {
        const int64_t now = clock_now(m.clock);
        if (!resting && now >= rest_from) {
            resting = true;
            cpu_from = cpu_seconds();
            wall_from = std::chrono::steady_clock::now();
            frames_at_rest = frames;
        }
        if (!sent && now >= escape_at) {
            sent = true;
            cpu_rest = cpu_seconds() - cpu_from;
            wall_to = std::chrono::steady_clock::now();
            frames_at_rest = frames - frames_at_rest;
            machine_input(m, key_press(pc_key(Key::Escape)));
        }
    }
    void wait(Machine& m, int64_t deadline) override {
        int64_t until = sent       ? deadline
                        : !resting ? std::min({deadline, rest_from, escape_at})
                                   : std::min(deadline, escape_at);
        int64_t now = clock_now(m.clock);
        if (until > now) std::this_thread::sleep_for(std::chrono::nanoseconds(until - now));
    }
};

double cpu_seconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_utime.tv_sec + u.ru_stime.tv_sec + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

} // namespace

int main(int argc, char** argv) {
    const bool extended = argc > 1 && std::string_view(argv[1]) == "--extended";
    const double settle = 1.0, seconds = 6.0;
    Machine m;
    MemoryDos dos;
    Clock real;
    const int64_t start = clock_now(real);
    TimedFrontend fe(start + static_cast<int64_t>(settle * 1e9),
                     start + static_cast<int64_t>(seconds * 1e9));
    machine_start(m, &fe, &dos, false);
    const double cpu0 = cpu_seconds();
    const auto t0 = std::chrono::steady_clock::now();
    RunOutcome out = run_lumarock(m, extended ? extended_profile() : Profile{});
    const double whole =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    const double whole_cpu = cpu_seconds() - cpu0;
    const double wall = std::chrono::duration<double>(fe.wall_to - fe.wall_from).count();
    std::printf("idle main loop%s: %.3f s wall, %.4f s CPU = %.2f%% of a core, %llu frames "
                "(%.1f Hz), exit %d (target: under 0.3%%); the whole run with its start and "
                "fade: %.3f s, %.4f s CPU = %.2f%%\n",
                extended ? " (extended view)" : "", wall, fe.cpu_rest, 100.0 * fe.cpu_rest / wall,
                static_cast<unsigned long long>(fe.frames_at_rest), fe.frames_at_rest / wall,
                out.exit_code, whole, whole_cpu, 100.0 * whole_cpu / whole);
    return 0;
}
