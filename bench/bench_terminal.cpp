// The terminal frontend's cost: bytes written per frame for an unchanged screen (none), a full
// repaint and a scroll by one row, in each colour depth; the time to diff and encode a frame;
// and the CPU the real binary uses while it idles in a terminal (tmux).
#include "e2e/tmux_session.h"
#include "frontend/terminal/cell_diff.h"
#include "platform/devices/dac.h"
#include "platform/frame.h"

#include <benchmark/benchmark.h>

#include <fstream>
#include <random>
#include <unistd.h>

namespace {

// A busy picture: every byte and attribute somewhere, in runs of a few cells as ANSI art has.
Frame picture_frame() {
    Frame f;
    Dac d;
    dac_default(d);
    f.dac = d.rgb;
    f.cursor_start = 0x20;
    std::mt19937 rng(1);
    uint8_t attr = 0x07;
    for (std::size_t i = 0; i < f.text.size(); i += 2) {
        if (rng() % 4 == 0) attr = static_cast<uint8_t>(rng());
        f.text[i] = static_cast<uint8_t>(rng());
        f.text[i + 1] = attr;
    }
    return f;
}

void set_counters(benchmark::State& state, std::size_t bytes) {
    state.counters["bytes_per_frame"] = static_cast<double>(bytes);
}

void BM_UnchangedScreen(benchmark::State& state) {
    const auto depth = static_cast<ColourDepth>(state.range(0));
    Frame f = picture_frame();
    TermView v;
    v.depth = depth;
    TermScreen s;
    std::string out;
    screen_from_frame(f, depth, s);
    encode_screen(v, 80, 25, s, out);
    for (auto _ : state) {
        out.clear();
        screen_from_frame(f, depth, s);
        encode_screen(v, 80, 25, s, out);
        benchmark::DoNotOptimize(out.data());
    }
    set_counters(state, out.size());
}

void BM_FullRepaint(benchmark::State& state) {
    const auto depth = static_cast<ColourDepth>(state.range(0));
    Frame f = picture_frame();
    TermScreen s;
    std::string out;
    for (auto _ : state) {
        TermView v;
        v.depth = depth;
        out.clear();
        screen_from_frame(f, depth, s);
        encode_screen(v, 80, 25, s, out);
        benchmark::DoNotOptimize(out.data());
    }
    set_counters(state, out.size());
}

// The viewer's scroll as the terminal shows it: the start address one row further each frame.
void BM_ScrollOneRow(benchmark::State& state) {
    const auto depth = static_cast<ColourDepth>(state.range(0));
    Frame f = picture_frame();
    TermView v;
    v.depth = depth;
    TermScreen s;
    std::string out;
    std::size_t total = 0, frames = 0;
    for (auto _ : state) {
        f.start_address = static_cast<uint16_t>((f.start_address + 80) % (80 * 100));
        out.clear();
        screen_from_frame(f, depth, s);
        encode_screen(v, 80, 25, s, out);
        total += out.size();
        ++frames;
    }
    set_counters(state, frames ? total / frames : 0);
}

int64_t cpu_ticks(int pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    std::getline(in, line);
    auto close = line.rfind(')');
    if (close == std::string::npos) return -1;
    std::istringstream rest(line.substr(close + 2));
    std::string field;
    int64_t utime = 0, stime = 0;
    for (int i = 3; i <= 15 && rest >> field; ++i) {
        if (i == 14) utime = std::stoll(field);
        if (i == 15) stime = std::stoll(field);
    }
    return utime + stime;
}

// The binary idling on its screen in a terminal: CPU time over wall time, in percent.
void BM_IdleCpu(benchmark::State& state) {
    const auto exe = std::filesystem::read_symlink("/proc/self/exe");
    const std::string binary = (exe.parent_path().parent_path() / "lumarock-tty").string();
    TempDir dir;
    TmuxSession t(binary, dir.path);
    if (!t.started() || !t.wait_for_text("...Lumarock v2.0...") || !TmuxSession::wait_until([&] {
            return t.capture().find("...Lumarock v2.0...") == std::string::npos;
        })) {
        state.SkipWithError("lumarock-tty did not start in tmux");
        return;
    }
    const int pid = t.pid();
    const double tick = static_cast<double>(sysconf(_SC_CLK_TCK));
    double percent = 0;
    for (auto _ : state) {
        sleep(1); // let the start-up settle
        const int64_t before = cpu_ticks(pid);
        const auto start = std::chrono::steady_clock::now();
        sleep(4);
        const int64_t after = cpu_ticks(pid);
        const double wall =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(wall);
        percent = 100.0 * static_cast<double>(after - before) / tick / wall;
    }
    state.counters["cpu_percent"] = percent;
    t.send_keys("Escape");
    t.wait_exit();
}

} // namespace

BENCHMARK(BM_UnchangedScreen)->DenseRange(0, 2)->ArgName("depth");
BENCHMARK(BM_FullRepaint)->DenseRange(0, 2)->ArgName("depth");
BENCHMARK(BM_ScrollOneRow)->DenseRange(0, 2)->ArgName("depth");
BENCHMARK(BM_IdleCpu)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
BENCHMARK_MAIN();
