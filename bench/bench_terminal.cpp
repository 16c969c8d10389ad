// The terminal frontend's cost: bytes written per frame for an unchanged screen (none), a full
// repaint and a scroll by one row, in each colour depth, over the real art of the corpus and
// over noise (every byte and attribute, the worst case); the time to diff and encode a frame;
// and the CPU the real binary uses while it idles in a terminal (tmux).
#include "e2e/tmux_session.h"
#include "host/terminal/cells/cell_diff.h"
#include "pc/devices/dac.h"
#include "pc/frame.h"
#include "program/viewer/view_preparation.h"
#include "support/test_program.h"

#include "corpus.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <random>
#include <unistd.h>

namespace {

Frame blank_frame() {
    Frame f;
    Dac d;
    dac_default(d);
    f.dac = d.rgb;
    f.cursor_start = 0x20;
    return f;
}

// A busy picture: every byte and attribute somewhere, in runs of a few cells.
Frame noise_frame() {
    Frame f = blank_frame();
    std::mt19937 rng(1);
    uint8_t attr = 0x07;
    for (std::size_t i = 0; i < f.text.size(); i += 2) {
        if (rng() % 4 == 0) attr = static_cast<uint8_t>(rng());
        f.text[i] = static_cast<uint8_t>(rng());
        f.text[i + 1] = attr;
    }
    return f;
}

// A picture of the corpus as the viewer prepares it, its first 204 rows in text memory, and
// how many of them it fills.
struct Picture {
    Frame frame;
    int rows = 0;
};

const std::vector<Picture>& corpus_pictures() {
    static const std::vector<Picture> pictures = [] {
        std::vector<Picture> out;
        TestProgram t;
        for (const std::string& bytes : corpus()) {
            interpret_bytes(t.p(), reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
            Picture pic{blank_frame(), 0};
            std::memcpy(pic.frame.text.data(), t.p().render_buffer, pic.frame.text.size());
            pic.rows = std::min<int>(t.p().rendered_rows, pic.frame.text.size() / 160);
            out.push_back(pic);
        }
        return out;
    }();
    return pictures;
}

// The corpus pictures, or none with the benchmark skipped when the corpus is not there.
const std::vector<Picture>& pictures_for(benchmark::State& state) {
    if (corpus_pictures().empty()) state.SkipWithError("no corpus beside the source tree");
    return corpus_pictures();
}

void set_counters(benchmark::State& state, std::size_t bytes, std::size_t frames) {
    state.counters["bytes_per_frame"] = frames ? static_cast<double>(bytes) / frames : 0;
}

// The bytes of one frame after another on one terminal view: the total, and how many frames.
struct Encoder {
    ColourDepth depth;
    TermView v;
    TermScreen s;
    std::string out;
    explicit Encoder(ColourDepth d) : depth(d) { v.depth = d; }
    std::size_t frame(const Frame& f) {
        out.clear();
        screen_from_frame(f, depth, s);
        encode_screen(v, 80, 25, s, out);
        return out.size();
    }
};

ColourDepth depth_of(const benchmark::State& state) {
    return static_cast<ColourDepth>(state.range(0));
}

void BM_UnchangedScreen(benchmark::State& state) {
    const Frame f = noise_frame();
    Encoder e(depth_of(state));
    e.frame(f);
    std::size_t bytes = 0;
    for (auto _ : state) bytes = e.frame(f);
    set_counters(state, bytes, 1);
}

// The first screen of every picture of the corpus, each on a terminal that shows something else.
void BM_FullRepaint(benchmark::State& state) {
    const std::vector<Picture>& pictures = pictures_for(state);
    std::size_t bytes = 0, frames = 0;
    for (auto _ : state) {
        for (const Picture& p : pictures) {
            Encoder e(depth_of(state));
            bytes += e.frame(p.frame);
            ++frames;
        }
    }
    set_counters(state, bytes, frames);
}

// The viewer's scroll as the terminal shows it: every picture of the corpus from its top to its
// foot, the start address one row further each frame.
void BM_ScrollOneRow(benchmark::State& state) {
    const std::vector<Picture>& pictures = pictures_for(state);
    std::size_t bytes = 0, frames = 0;
    for (auto _ : state) {
        for (const Picture& p : pictures) {
            Encoder e(depth_of(state));
            Frame f = p.frame;
            e.frame(f);
            for (int row = 1; row + 25 <= p.rows; ++row) {
                f.start_address = static_cast<uint16_t>(row * 80);
                bytes += e.frame(f);
                ++frames;
            }
        }
    }
    set_counters(state, bytes, frames);
}

void BM_NoiseFullRepaint(benchmark::State& state) {
    const Frame f = noise_frame();
    std::size_t bytes = 0;
    for (auto _ : state) {
        Encoder e(depth_of(state));
        bytes = e.frame(f);
    }
    set_counters(state, bytes, 1);
}

void BM_NoiseScrollOneRow(benchmark::State& state) {
    Frame f = noise_frame();
    Encoder e(depth_of(state));
    std::size_t bytes = 0, frames = 0;
    for (auto _ : state) {
        f.start_address = static_cast<uint16_t>((f.start_address + 80) % (80 * 100));
        bytes += e.frame(f);
        ++frames;
    }
    set_counters(state, bytes, frames);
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
    TempTree dir;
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
BENCHMARK(BM_NoiseFullRepaint)->DenseRange(0, 2)->ArgName("depth");
BENCHMARK(BM_NoiseScrollOneRow)->DenseRange(0, 2)->ArgName("depth");
BENCHMARK(BM_IdleCpu)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
BENCHMARK_MAIN();
