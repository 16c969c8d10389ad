// The real lumarock-tty in tmux on the demo pictures: time from start to the first list on the
// screen, CPU used idle in the list, idle in the viewer and while a held Down arrow scrolls
// the tall picture, with the wake-ups a second at rest (voluntary context switches of all its
// threads), and the peak memory. Targets: first list within 400 ms (300 of them the splash);
// at rest under 0.3% of a core and at most 10 wake-ups a second; under 10% scrolling.
#include "e2e/tmux_session.h"
#include "process_use.h"
#include "support/binaries.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

namespace fs = std::filesystem;

int main() {
    const fs::path binary = built_binary("lumarock-tty");
    const fs::path demo = fs::path(LUMAROCK_SOURCE_DIR) / "demo";
    if (!fs::exists(binary) || !fs::exists(demo / "TALL.ANS")) {
        std::printf("skipped: needs %s and the demo pictures\n", binary.filename().c_str());
        return 0;
    }
    auto t0 = std::chrono::steady_clock::now();
    TmuxSession t("'" + binary.string() + "'", demo);
    // The list is on the screen once the picture rows are drawn.
    if (!t.started() ||
        !TmuxSession::wait_until([&] { return t.capture().find("TALL.ANS") != std::string::npos; },
                                 10000, 2)) {
        std::printf("lumarock-tty did not show its list\n");
        return 1;
    }
    double first_list =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    int pid = t.pid();
    std::printf("start to first list: %.0f ms (target: at most 400 ms, 300 of them the splash)\n",
                first_list * 1000);

    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    const Use idle_list = use_while(pid, 5.0, [] {});
    std::printf("idle in the list: %.2f%% of a core, %.1f wake-ups a second (targets: under "
                "0.3%%, at most 10)\n",
                idle_list.cpu_percent, idle_list.wakes_a_second);

    // The selection to TALL.ANS, the last entry, and into the viewer.
    t.send_keys("End");
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    t.send_keys("Enter");
    if (!TmuxSession::wait_until([&] { return t.capture().find("TALL:") != std::string::npos; })) {
        std::printf("the tall picture did not open\n");
        return 1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    const Use idle_view = use_while(pid, 5.0, [] {});
    std::printf("idle in the viewer: %.2f%% of a core, %.1f wake-ups a second (targets: under "
                "0.3%%, at most 10)\n",
                idle_view.cpu_percent, idle_view.wakes_a_second);

    // A held key: repeats arriving faster than the hold inference lets go of it.
    const double scrolling = use_while(pid, 3.0, [&] { t.send_keys("Down"); }).cpu_percent;
    if (t.capture().find("TALL:") != std::string::npos) {
        std::printf("the held Down arrow did not scroll the picture\n");
        return 1;
    }
    std::printf("scrolling: %.2f%% of a core (target: under 10%%)\n", scrolling);
    std::printf("peak memory: %lld KiB resident\n", peak_rss_kib(pid));

    t.send_keys("Escape");
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    t.send_keys("Escape");
    auto code = t.wait_exit(15000);
    std::printf("exit code %d\n", code ? *code : -1);
    return 0;
}
