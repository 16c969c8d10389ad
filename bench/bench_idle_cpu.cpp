// CPU used by the program while it sits in its main loop, on the real clock: the Machine
// must sleep between frame edges instead of spinning, and across them at rest. Target: under 0.3%
// of a core.
#include "platform/dos/memory/memory_dos.h"
#include "platform/frontend_port.h"
#include "platform/machine.h"
#include "shell/run_outcome.h"

#include <chrono>
#include <cstdio>
#include <sys/resource.h>
#include <thread>

namespace {

// Sleeps as a real frontend does and presses Escape once the measured time is over.
class TimedFrontend : public Frontend {
  public:
    int64_t escape_at;
    bool sent = false;
    uint64_t frames = 0;
    explicit TimedFrontend(int64_t at) : escape_at(at) {}
    void present(Machine&, const Frame&) override { ++frames; }
    void pump(Machine& m) override {
        if (!sent && clock_now(m.clock) >= escape_at) {
            sent = true;
            machine_input(m, key_press(pc_key(Key::Escape)));
        }
    }
    void wait(Machine& m, int64_t deadline) override {
        int64_t until = sent ? deadline : std::min(deadline, escape_at);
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

int main() {
    const double seconds = 5.0;
    Machine m;
    MemoryDos dos;
    Clock real;
    TimedFrontend fe(clock_now(real) + static_cast<int64_t>(seconds * 1e9));
    machine_start(m, &fe, &dos, false);
    double cpu0 = cpu_seconds();
    auto t0 = std::chrono::steady_clock::now();
    RunOutcome out = run_lumarock(m);
    double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    double cpu = cpu_seconds() - cpu0;
    std::printf("idle main loop: %.3f s wall, %.4f s CPU = %.2f%% of a core, %llu frames "
                "(%.1f Hz), exit %d (target: under 0.3%%)\n",
                wall, cpu, 100.0 * cpu / wall, static_cast<unsigned long long>(fe.frames),
                fe.frames / wall, out.exit_code);
    return 0;
}
