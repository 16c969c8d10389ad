// The real lumarock-tty in tmux playing a 20 KB picture with --baud: the share of a core and
// the wake-ups a second while it plays at 300 baud (a byte every 2.3 frames: the program must
// sleep between the frames: targets under 2% of a core, a fifth of a held scroll's bound, and at
// most one wake-up a frame, 70 a second) and at 115200, and how many rows the screen shows after
// the measured time against those due.
#include "e2e/pane_reader.h"
#include "e2e/tmux_session.h"
#include "process_use.h"
#include "support/binaries.h"
#include "support/temp_tree.h"

#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <thread>

namespace {

// 1900 rows "LINE 0000" to "LINE 1899", 11 bytes each: 20 900 bytes.
std::string lines() {
    std::string s;
    char line[16];
    for (int r = 0; r < 1900; ++r) {
        std::snprintf(line, sizeof line, "LINE %04d\r\n", r);
        s += line;
    }
    return s;
}

// The highest row number on the pane, or -1.
int last_row_shown(TmuxSession& t) {
    int last = -1;
    for (const std::string& line : pane_lines(t.capture()))
        if (line.rfind("LINE ", 0) == 0 && line.size() >= 9) last = std::stoi(line.substr(5, 4));
    return last;
}

bool measure(int baud, double seconds) {
    TempTree dir;
    std::ofstream(dir.path / "PLAY.ANS", std::ios::binary) << lines();
    TmuxSession t("'" + built_binary("lumarock-tty") + "' --extended --baud " +
                      std::to_string(baud),
                  dir.path);
    if (!t.started() || !t.wait_for_text("PLAY.ANS")) {
        std::printf("lumarock-tty did not show its list\n");
        return false;
    }
    t.send_keys("End");
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    t.send_keys("Enter");
    const auto opened = std::chrono::steady_clock::now();
    if (!t.wait_for_text("LINE 0000")) {
        std::printf("the picture did not begin to play\n");
        return false;
    }
    const Use use = use_while(t.pid(), seconds, [] {});
    const double played =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - opened).count();
    const int rows = last_row_shown(t) + 1;
    std::printf("playing at %d baud: %.2f%% of a core, %.1f wake-ups a second; after %.1f s "
                "%d rows shown, %.0f due (targets at 300: under 2%%, at most 70)\n",
                baud, use.cpu_percent, use.wakes_a_second, played, rows, played * baud / 10 / 11);
    t.send_keys("Escape");
    t.wait_for_text("PLAY.ANS");
    t.send_keys("Escape");
    t.wait_exit(15000);
    return true;
}

} // namespace

int main() {
    if (!measure(300, 5.0)) return 1;
    return measure(115200, 1.0) ? 0 : 1;
}
