// The screen as sixel images against the kitty graphics protocol, measured on the real program
// (headless) over each picture of the corpus: the list, the picture entered and scrolled with
// Down held, back, and Escape with the fade, in a terminal of 100 × 40 cells of 10 × 20 pixels.
// Target: a sixel frame of the list encoded within one frame time (14.3 ms); reported: the bytes
// of a sixel frame of a screen beside those of the kitty frames of the same session.
#include "host/headless/headless_frontend.h"
#include "host/render/vga_font.h"
#include "host/terminal/pixels/pixel_screen.h"
#include "host/terminal/pixels/sixel_painter.h"
#include "pc/devices/frame_clock.h"
#include "pc/devices/pc_keys.h"
#include "pc/dos/host/host_dos.h"
#include "pc/frame.h"
#include "pc/machine.h"
#include "program/shell/run_outcome.h"
#include "program/shell/shell.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct Figures {
    double list_ms_max = 0; // encoding a sixel frame of the list
    std::size_t sixel_frames = 0, sixel_bytes = 0, sixel_max = 0;
    std::size_t kitty_frames = 0, kitty_bytes = 0; // the frames on which kitty wrote anything
    int pictures = 0;
};

void session(const fs::path& picture, Figures& fig) {
    std::string tmpl = (fs::temp_directory_path() / "lrbsXXXXXX").string();
    if (!mkdtemp(tmpl.data())) return;
    const fs::path dir = tmpl;
    std::error_code ec;
    fs::copy_file(picture, dir / "PICTURE.ANS", ec);
    auto m = std::make_unique<Machine>();
    HeadlessFrontend fe;
    fe.keep_text = false;
    constexpr int64_t kEnter = 1700 * kMs;
    fe.tap(1500 * kMs, pc_key(Key::End));
    fe.tap(kEnter, pc_key(Key::Enter));
    fe.press(2500 * kMs, pc_key(Key::Down));
    fe.release(5500 * kMs, pc_key(Key::Down));
    fe.tap(6000 * kMs, pc_key(Key::Escape));
    fe.tap(6500 * kMs, pc_key(Key::Escape));
    const PixelGeometry g{100, 40, 10, 20};
    auto font = std::make_unique<VgaFont>();
    vga_font_baked(*font);
    VgaFont kitty_font;
    vga_font_baked(kitty_font);
    SixelPainter sixel(std::move(font), false);
    sixel.resize(g);
    auto view = std::make_unique<PixelView>();
    view->geometry = g;
    auto r = std::make_unique<ScreenReadout>();
    std::string out;
    fe.on_frame = [&](Machine&, const Frame& f) {
        out.clear();
        const auto t0 = std::chrono::steady_clock::now();
        sixel.paint(f, out);
        const double ms =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0)
                .count();
        if (static_cast<int64_t>(f.number) * kFramePeriodNs < kEnter)
            fig.list_ms_max = std::max(fig.list_ms_max, ms);
        if (!out.empty()) {
            ++fig.sixel_frames;
            fig.sixel_bytes += out.size();
            fig.sixel_max = std::max(fig.sixel_max, out.size());
        }
        out.clear();
        screen_readout(f, *r);
        encode_pixels(*view, f, *r, kitty_font, out);
        if (!out.empty()) {
            ++fig.kitty_frames;
            fig.kitty_bytes += out.size();
        }
    };
    HostDos dos(HostDosOptions{.cwd = dir.string()});
    machine_start(*m, &fe, &dos, true);
    run_lumarock(*m, {});
    fs::remove_all(dir, ec);
    ++fig.pictures;
}

} // namespace

int main() {
    const fs::path corpus = fs::path(LUMAROCK_SOURCE_DIR) / ".." / "shared" / "corpus";
    std::vector<fs::path> pictures;
    if (fs::is_directory(corpus))
        for (const auto& e : fs::directory_iterator(corpus))
            if (e.path().extension() == ".ans") pictures.push_back(e.path());
    std::sort(pictures.begin(), pictures.end());
    if (pictures.empty()) {
        std::printf("skipped: no corpus at %s\n", corpus.c_str());
        return 0;
    }
    Figures fig;
    for (const fs::path& p : pictures) session(p, fig);
    const double frame_ms = static_cast<double>(kFramePeriodNs) / 1e6;
    std::printf("%d pictures, a terminal of 100x40 cells of 10x20 pixels\n", fig.pictures);
    std::printf("sixel frame of the list: at most %.2f ms to encode (target: within %.2f ms): %s\n",
                fig.list_ms_max, frame_ms, fig.list_ms_max <= frame_ms ? "met" : "MISSED");
    std::printf("sixel: %zu frames written, %.0f bytes a frame on average, %zu at most\n",
                fig.sixel_frames, fig.sixel_frames ? double(fig.sixel_bytes) / fig.sixel_frames : 0,
                fig.sixel_max);
    std::printf("kitty: %zu frames written, %.0f bytes a frame on average\n", fig.kitty_frames,
                fig.kitty_frames ? double(fig.kitty_bytes) / fig.kitty_frames : 0);
    std::printf("sixel bytes / kitty bytes over the sessions: %.1fx\n",
                fig.kitty_bytes ? double(fig.sixel_bytes) / fig.kitty_bytes : 0);
    return 0;
}
