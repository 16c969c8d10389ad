// The screen as pixels in a terminal that speaks the kitty graphics protocol: the bytes written
// per frame while the view scrolls within one window of text memory, when the window moves (the
// upload of the tall image, over the frames that carry it), for an unchanged frame, a change of
// the list and a step of the fade; the time to draw and compress a window, and the longest a
// frame of a window step waits for it. Measured on the real program (headless) over each
// picture of the corpus and the demo's tall picture: the list, the picture entered with Down held
// through its window steps, back, and Escape with the fade. In a terminal whose fit is a whole
// factor (1440 × 1080: 2), and in one without (1000 × 800), where each changed frame goes out
// drawn at the size it shows.
#include "host/headless/headless_frontend.h"
#include "host/render/vga_font.h"
#include "host/terminal/pixels/pixel_screen.h"
#include "pc/devices/pc_keys.h"
#include "pc/dos/host/host_dos.h"
#include "pc/frame.h"
#include "pc/machine.h"
#include "program/shell/run_outcome.h"
#include "program/shell/shell.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct Figures {
    std::size_t scroll_max = 0, scroll_total = 0, scroll_frames = 0;
    std::size_t window_max = 0, window_moves = 0; // the most bytes on one frame of a step
    std::size_t step_total_max = 0;               // the most bytes over all frames of a step
    std::size_t unchanged_max = 0, unchanged_frames = 0;
    std::size_t list_max = 0, fade_max = 0;
    double window_ms_max = 0;   // the work of a window step, over all its frames
    double step_wait_max = 0;   // the longest frame of a window step
    std::size_t step_bytes = 0; // the window step under way: bytes so far
    double step_ms = 0;         // and work so far
    bool in_step = false;
    int pictures = 0;
    std::string heaviest;
};

// One session over a directory holding only the picture.
void session(const fs::path& picture, const VgaFont& font, const PixelGeometry& geometry,
             Figures& fig) {
    std::string tmpl = (fs::temp_directory_path() / "lrbpXXXXXX").string();
    if (!mkdtemp(tmpl.data())) return;
    const fs::path dir = tmpl;
    std::error_code ec;
    fs::copy_file(picture, dir / "PICTURE.ANS", ec);

    auto m = std::make_unique<Machine>();
    HeadlessFrontend fe;
    fe.keep_text = false;
    constexpr int64_t kEnter = 1700 * kMs, kBack = 9000 * kMs;
    fe.tap(1500 * kMs, pc_key(Key::End));
    fe.tap(kEnter, pc_key(Key::Enter));
    fe.press(2500 * kMs, pc_key(Key::Down));
    fe.release(8500 * kMs, pc_key(Key::Down));
    fe.tap(kBack, pc_key(Key::Escape));
    fe.tap(9500 * kMs, pc_key(Key::Escape));

    auto view = std::make_unique<PixelView>();
    view->geometry = geometry;
    auto r = std::make_unique<ScreenReadout>(), last_r = std::make_unique<ScreenReadout>();
    auto last = std::make_unique<Frame>();
    bool first = true;
    std::string out;
    fe.on_frame = [&](Machine&, const Frame& f) {
        out.clear();
        screen_readout(f, *r);
        const bool building = view->build.active;
        const auto t0 = std::chrono::steady_clock::now();
        encode_pixels(*view, f, *r, font, out);
        const double ms =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0)
                .count();
        if (!first) {
            const int64_t t = static_cast<int64_t>(f.number) * kFramePeriodNs;
            const bool viewer = t > kEnter && t < kBack;
            if (f.dac != last->dac) {
                fig.fade_max = std::max(fig.fade_max, out.size());
            } else if (viewer && (f.text != last->text || building)) {
                // A window step: its frame and those that carry the bands of its build.
                fig.in_step = true;
                fig.step_bytes += out.size();
                if (out.size() > fig.window_max) {
                    fig.window_max = out.size();
                    fig.heaviest = picture.filename().string();
                }
                fig.step_ms += ms;
                fig.step_wait_max = std::max(fig.step_wait_max, ms);
            } else if (f.text != last->text) {
                fig.list_max = std::max(fig.list_max, out.size());
            } else if (*r == *last_r) {
                ++fig.unchanged_frames;
                fig.unchanged_max = std::max(fig.unchanged_max, out.size());
            } else if (viewer) {
                ++fig.scroll_frames;
                fig.scroll_total += out.size();
                fig.scroll_max = std::max(fig.scroll_max, out.size());
            }
        }
        if (fig.in_step && !view->build.active) { // the step's upload is all out
            ++fig.window_moves;
            fig.step_total_max = std::max(fig.step_total_max, fig.step_bytes);
            fig.window_ms_max = std::max(fig.window_ms_max, fig.step_ms);
            fig.in_step = false;
            fig.step_bytes = 0;
            fig.step_ms = 0;
        }
        first = false;
        *last = f;
        *last_r = *r;
    };
    HostDos dos(HostDosOptions{.cwd = dir.string()});
    machine_start(*m, &fe, &dos, true);
    run_lumarock(*m);
    fs::remove_all(dir, ec);
    ++fig.pictures;
}

Figures figures(const PixelGeometry& geometry) {
    Figures f;
    VgaFont font;
    vga_font_baked(font);
    std::vector<fs::path> pictures{fs::path(LUMAROCK_SOURCE_DIR) / "demo" / "TALL.ANS"};
    const fs::path corpus = fs::path(LUMAROCK_SOURCE_DIR) / ".." / "shared" / "corpus";
    if (fs::is_directory(corpus))
        for (const auto& e : fs::directory_iterator(corpus))
            if (e.path().extension() == ".ans") pictures.push_back(e.path());
    std::sort(pictures.begin() + 1, pictures.end());
    for (const fs::path& p : pictures) session(p, font, geometry, f);
    return f;
}

void report(benchmark::State& state, const PixelGeometry& geometry) {
    const Figures f = figures(geometry);
    for (auto _ : state) benchmark::DoNotOptimize(f.pictures);
    if (f.pictures == 0) {
        state.SkipWithError("no session ran");
        return;
    }
    state.counters["pictures"] = f.pictures;
    std::printf("pixels over %d pictures, %dx%d pixels:\n", f.pictures,
                geometry.cols * geometry.cell_width, geometry.rows * geometry.cell_height);
    std::printf("  scrolling within a window, bytes a frame: max %zu, mean %.1f over %zu frames\n",
                f.scroll_max,
                f.scroll_frames ? double(f.scroll_total) / double(f.scroll_frames) : 0.0,
                f.scroll_frames);
    std::printf("  window moved, upload: max %.1f KB (%s) over %zu moves, %.1f ms at most\n",
                double(f.window_max) / 1000, f.heaviest.c_str(), f.window_moves, f.window_ms_max);
    std::printf("  window step, over all its frames: max %.1f KB\n",
                double(f.step_total_max) / 1000);
    std::printf("  longest frame-path wait at a window step: %.1f ms (one frame period: %.1f ms)\n",
                f.step_wait_max, double(kFramePeriodNs) / 1e6);
    std::printf("  unchanged frame: max %zu bytes over %zu frames\n", f.unchanged_max,
                f.unchanged_frames);
    std::printf("  list change: max %.1f KB; fade step: max %.1f KB\n", double(f.list_max) / 1000,
                double(f.fade_max) / 1000);
}

void BM_PixelSessions(benchmark::State& state) {
    report(state, {160, 60, 9, 18});
}

void BM_PixelSessionsWithoutAWholeFactor(benchmark::State& state) {
    report(state, {100, 40, 10, 20});
}

} // namespace

BENCHMARK(BM_PixelSessions)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PixelSessionsWithoutAWholeFactor)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
