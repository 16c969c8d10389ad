// A click in the extended view's list to the frame that shows the bar on the entry clicked: the
// whole program on the headless Machine (its frames at the VGA's 70 Hz), clicks fed as the
// frontends feed them, right after a frame was presented, on rows all over the list. Target:
// the next frame shows it (one frame), for every click.
#include "host/headless/headless_frontend.h"
#include "pc/bios/mouse_driver.h"
#include "pc/dos/memory/memory_dos.h"
#include "pc/machine.h"
#include "program/shell/run_outcome.h"

#include <algorithm>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr int kClicks = 60;
constexpr int kFirstListRow = 8;

// The screen row (from 1) of the selection bar in the list's rows, or 0.
int bar_row(const Frame& f) {
    for (int r = kFirstListRow; r < kFirstListRow + 15; ++r)
        if ((f.text[(r - 1) * 160 + 4 * 2 + 1] & 0x70) == 0x10) return r;
    return 0;
}

} // namespace

int main() {
    Machine m;
    HeadlessFrontend fe;
    fe.keep_text = false;
    MemoryDos dos;
    dos.add_dir("C:\\ART");
    char name[16];
    for (int i = 0; i < 40; ++i) {
        std::snprintf(name, sizeof name, "C:\\ART\\P%02d.ANS", i);
        dos.add_file(name, "art");
    }
    dos.set_current("C:\\ART");

    std::mt19937 rng(33);
    std::vector<int> latencies;
    int wanted = 0;
    uint64_t clicked_at = 0;
    int done = 0;
    fe.on_frame = [&](Machine& mm, const Frame& f) {
        if (f.number < 120) return; // the list shown and described
        if (wanted) {
            if (bar_row(f) == wanted) {
                latencies.push_back(static_cast<int>(f.number - clicked_at));
                wanted = 0;
            } else if (f.number - clicked_at > 70) {
                latencies.push_back(70); // not shown within a second
                wanted = 0;
            }
            return;
        }
        if (done == kClicks || f.number % 7) return;
        // Another row than the bar's, one click (a second would open the entry).
        int row = 0;
        do {
            row = kFirstListRow + static_cast<int>(rng() % 15);
        } while (row == bar_row(f));
        const int y = (row - 1) * 8 + 4;
        machine_mouse(mm, MouseInput{MouseInput::Press, 80, y, mouse_button::kLeft, 0});
        machine_mouse(mm, MouseInput{MouseInput::Release, 80, y, mouse_button::kLeft, 0});
        wanted = row;
        clicked_at = f.number;
        ++done;
    };
    fe.tap(int64_t{60} * 1000 * 1000 * 1000, pc_key(Key::Escape));
    machine_start(m, &fe, &dos, true);
    run_lumarock(m, extended_profile());

    if (latencies.size() != static_cast<std::size_t>(kClicks)) {
        std::printf("only %zu of %d clicks were seen\n", latencies.size(), kClicks);
        return 1;
    }
    const int worst = *std::max_element(latencies.begin(), latencies.end());
    double mean = 0;
    for (int l : latencies) mean += l;
    mean /= latencies.size();
    std::printf("click to the frame that shows it, %d clicks: mean %.2f frames, worst %d "
                "(target: at most 1)\n",
                kClicks, mean, worst);
    return 0;
}
