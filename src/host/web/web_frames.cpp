// lumarock-web-frames: for the tests of the page, the program compiled to WebAssembly and run
// under node on the headless Machine. For each picture given, the picture alone is dropped, the
// list is shown, End and Enter open the picture, and the viewer's frame at rest at the picture's
// top (in the phase where blinking characters show) is written as 720×400 RGB to OUT_DIR/NAME.rgb.
#include "host/headless/headless_frontend.h"
#include "host/render/rgb_renderer.h"
#include "host/render/vga_font.h"
#include "pc/dos/memory/dropped_files.h"
#include "pc/dos/memory/memory_dos.h"
#include "pc/frame.h"
#include "pc/machine.h"
#include "program/shell/run_outcome.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace {

std::string base_name(const std::string& path) {
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool picture_frame(const std::string& path, const std::string& out_dir) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    DroppedFiles dropped;
    dropped_add_file(dropped, base_name(path), std::move(bytes));
    MemoryDos dos;
    dropped_fill(dropped, dos);

    constexpr int64_t kShownAt = 2900 * kMs;
    auto m = std::make_unique<Machine>();
    HeadlessFrontend fe;
    fe.keep_text = false;
    auto shown = std::make_unique<Frame>();
    fe.on_frame = [&](Machine&, const Frame& f) {
        if (static_cast<int64_t>(f.number) * kFramePeriodNs <= kShownAt && f.blink_on()) *shown = f;
    };
    fe.tap(1500 * kMs, pc_key(Key::End));
    fe.tap(1700 * kMs, pc_key(Key::Enter));
    fe.tap(3000 * kMs, pc_key(Key::Escape));
    fe.tap(4500 * kMs, pc_key(Key::Escape));
    machine_start(*m, &fe, &dos, true);
    const RunOutcome outcome = run_lumarock(*m, {});
    if (outcome.exit_code != 0) {
        std::fprintf(stderr, "%s: exit code %d %s\n", path.c_str(), outcome.exit_code,
                     outcome.report.c_str());
        return false;
    }
    VgaFont font;
    vga_font_baked(font);
    std::vector<uint32_t> pixels(kScreenWidth * kScreenHeight);
    render_frame(*shown, font, pixels.data());
    std::string rgb;
    rgb.reserve(pixels.size() * 3);
    for (uint32_t p : pixels) {
        rgb += static_cast<char>(p >> 16);
        rgb += static_cast<char>(p >> 8);
        rgb += static_cast<char>(p);
    }
    std::ofstream out(out_dir + "/" + base_name(path) + ".rgb", std::ios::binary);
    out << rgb;
    return static_cast<bool>(out);
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: lumarock-web-frames OUT_DIR PICTURE...\n");
        return 2;
    }
    int failed = 0;
    for (int i = 2; i < argc; ++i)
        if (!picture_frame(argv[i], argv[1])) {
            std::fprintf(stderr, "%s: no frame\n", argv[i]);
            ++failed;
        }
    return failed ? 1 : 0;
}
