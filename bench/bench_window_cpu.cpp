// CPU used by the window frontend on the real clock, under a private Xvfb: while the program
// waits for a key (frames unchanged), and while it scrolls a full screen by one scan line per
// frame as the viewer does. Reports this process (Machine and display threads) and the X server.
#include "e2e/xvfb.h"

#include "host/window/window_frontend.h"
#include "pc/machine.h"

#include <cstdio>
#include <fstream>
#include <sstream>
#include <sys/resource.h>

namespace {

double process_cpu_seconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_utime.tv_sec + u.ru_stime.tv_sec + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

double child_cpu_seconds(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string s((std::istreambuf_iterator<char>(in)), {});
    auto close = s.rfind(')');
    if (close == std::string::npos) return 0;
    std::istringstream fields(s.substr(close + 2));
    std::string f;
    double utime = 0, stime = 0;
    for (int i = 3; i <= 15 && fields >> f; ++i) {
        if (i == 14) utime = std::stod(f);
        if (i == 15) stime = std::stod(f);
    }
    return (utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

void report(const char* what, double seconds, double self, double server) {
    std::printf("%-34s %6.2f%% of a core (X server %5.2f%%)\n", what, 100 * self / seconds,
                100 * server / seconds);
}

} // namespace

int main() {
    Xvfb x(1920, 1080);
    if (!x.running()) {
        std::printf("Xvfb did not start; nothing measured\n");
        return 0;
    }
    setenv("DISPLAY", x.display().c_str(), 1);
    WindowOpenError error;
    auto fe = make_window_frontend(error);
    if (!fe) {
        std::printf("no window: %s\n", error.message.c_str());
        return 1;
    }
    Machine m;
    machine_start(m, fe.get(), nullptr, false);
    m.crtc.reg[0x0A] = 0x20;
    for (int cell = 0; cell < 16384; ++cell) {
        m.vram.bytes[cell * 2] = static_cast<uint8_t>(0xB0 + cell % 48);
        m.vram.bytes[cell * 2 + 1] = static_cast<uint8_t>(cell / 80 % 127);
    }
    const double seconds = 5.0;
    auto measure = [&](const char* what, auto&& step) {
        const double self0 = process_cpu_seconds(), server0 = child_cpu_seconds(x.pid());
        const int64_t end = clock_now(m.clock) + static_cast<int64_t>(seconds * 1e9);
        const uint64_t frames0 = m.frame_clock.presented;
        while (clock_now(m.clock) < end) step();
        report(what, seconds, process_cpu_seconds() - self0, child_cpu_seconds(x.pid()) - server0);
        std::printf("%-34s %6.1f frames a second\n", "",
                    (m.frame_clock.presented - frames0) / seconds);
    };
    // Settle: the window maps and shows the first frame.
    measure("settling", [&] { m.in8(0x60); });
    measure("idle (key test loop)", [&] { m.in8(0x60); });
    int line = 0;
    bool in_retrace = false;
    measure("scrolling one scan line a frame", [&] {
        bool now = m.in8(0x3DA) & 0x08;
        if (now && !in_retrace) {
            ++line;
            const uint16_t start = static_cast<uint16_t>((line / 16) % 200 * 80);
            m.out8(0x3D4, 0x0C);
            m.out8(0x3D5, static_cast<uint8_t>(start >> 8));
            m.out8(0x3D4, 0x0D);
            m.out8(0x3D5, static_cast<uint8_t>(start));
            m.out8(0x3D4, 0x08);
            m.out8(0x3D5, static_cast<uint8_t>(line % 16));
        }
        in_retrace = now;
    });
    fe.reset();
    return 0;
}
