// Ctrl-C and SIGINT in a real terminal (tmux) end the program with 255 within a second on every
// screen, also in the viewer's wait for a picture that fits the screen, which reads the keyboard
// port and never reaches a console call; and behind a thousand keys typed ahead or a paste of
// megabytes, neither of which grows the program's memory.
#include "e2e/pane_reader.h"
#include "e2e/tmux_session.h"
#include "support/wall_clock.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

const std::string kCommand = "env -u DISPLAY -u WAYLAND_DISPLAY " + built_binary("lumarock");

enum class Way { Key, Signal };

void interrupt(TmuxSession& t, Way way) {
    if (way == Way::Key)
        t.send_keys("C-c");
    else
        kill(t.pid(), SIGINT);
}

// The list over a directory holding only a one-row picture: End selects it, Enter shows it.
bool open_small_picture(TmuxSession& t) {
    return t.wait_for_text("T.ANS") && end_then_enter(t, "T.ANS") && t.wait_for_text("hello");
}

class CtrlBreakE2e : public testing::TestWithParam<Way> {};

TEST_P(CtrlBreakE2e, TheViewOfASmallPictureEndsWith255WithinASecondRestored) {
    TempTree dir;
    ASSERT_FALSE(dir.write("T.ANS", "hello\r\n").empty());
    TmuxSession t(kCommand, dir.path);
    ASSERT_TRUE(t.started());
    ASSERT_TRUE(open_small_picture(t)) << t.capture();
    sleep_ms(300); // the view is waiting for its key
    const auto t0 = WallClock::now();
    interrupt(t, GetParam());
    const auto code = t.wait_exit(5000);
    const double took = seconds_since(t0);
    ASSERT_EQ(code, 255) << t.capture();
    EXPECT_LT(took, 1.0);
    EXPECT_TRUE(t.restored());
}

INSTANTIATE_TEST_SUITE_P(Ways, CtrlBreakE2e, testing::Values(Way::Key, Way::Signal),
                         [](const testing::TestParamInfo<Way>& i) {
                             return i.param == Way::Key ? "CtrlC" : "SigInt";
                         });

// The program's peak memory (KiB) in a run of the list in which `type` is typed ahead and Ctrl-C
// follows at once; the seconds from Ctrl-C to the end.
struct TypedRun {
    long peak_kib = -1;
    double seconds = -1;
};

template <typename Typing> TypedRun typed_ahead_then_ctrl_c(Typing type) {
    TempTree dir;
    TypedRun run;
    if (dir.write("T.ANS", "hello\r\n").empty()) return run;
    const std::string peak = (dir.path / "peak").string();
    TmuxSession t("/usr/bin/time -f %M -o '" + peak + "' " + kCommand, dir.path);
    if (!t.started() || !t.wait_for_text("T.ANS")) return run;
    type(t, dir.path);
    const auto t0 = WallClock::now();
    t.send_keys("C-c");
    const auto code = t.wait_exit(20000);
    run.seconds = seconds_since(t0);
    EXPECT_EQ(code, 255);
    EXPECT_TRUE(t.restored());
    std::ifstream in(peak); // "Command exited with non-zero status 255", then the peak
    for (std::string line; std::getline(in, line);)
        if (!line.empty() && line[0] >= '0' && line[0] <= '9') run.peak_kib = std::stol(line);
    return run;
}

TEST(TypedAheadE2e, AThousandKeysOrAPasteNeitherHoldBackCtrlCNorGrowMemory) {
    const TypedRun quiet =
        typed_ahead_then_ctrl_c([](TmuxSession&, const std::filesystem::path&) {});
    ASSERT_GT(quiet.peak_kib, 0);

    const TypedRun keys = typed_ahead_then_ctrl_c([](TmuxSession& t, const std::filesystem::path&) {
        std::string downs;
        for (int i = 0; i < 1000; ++i) downs += "Down ";
        t.send_keys(downs);
    });
    EXPECT_LT(keys.seconds, 1.0);
    EXPECT_LT(keys.peak_kib, quiet.peak_kib + 8 * 1024);

    const TypedRun paste =
        typed_ahead_then_ctrl_c([](TmuxSession& t, const std::filesystem::path& d) {
            const auto file = d / "paste";
            std::ofstream(file) << "\x1b[200~" << std::string(3 << 20, 'a') << "\x1b[201~";
            t.paste_file(file);
        });
    EXPECT_GT(paste.seconds, 0);
    EXPECT_LT(paste.peak_kib, quiet.peak_kib + 16 * 1024)
        << "peak " << paste.peak_kib << " KiB against " << quiet.peak_kib << " KiB at rest";
}

} // namespace
