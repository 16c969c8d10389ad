// The terminal frontend with a terminal slower than its frames (a pseudo-terminal whose reader
// stops, or reads at 20 KB/s): signals still end the program, restoring what can be restored
// without waiting long, and frames are dropped rather than queued, so Escape still ends it soon.
#include "e2e/pty_run.h"
#include "e2e/tmux_session.h"
#include "support/binaries.h"

#include <gtest/gtest.h>

#include <fstream>
#include <thread>

namespace {

const std::string kTty = built_binary("lumarock-tty");

// Started in a directory with one picture, the list on the screen, the terminal read until
// then.
struct SlowRun {
    TempTree dir;
    std::unique_ptr<PtyRun> pty;
    bool up = false;
    SlowRun() {
        std::ofstream(dir.path / "ALPHA.ANS") << "alpha\x1a";
        pty = std::make_unique<PtyRun>(kTty, dir.path);
        up = pty->started() && pty->read_until_text("ALPHA.ANS", 10000);
    }
    // Full repaints, each one frame's worth of bytes: far more than the terminal buffers.
    void flood() {
        for (int i = 0; i < 40; ++i) {
            pty->resize(i % 2 ? 80 : 82, i % 2 ? 25 : 27);
            std::this_thread::sleep_for(std::chrono::milliseconds(25));
        }
    }
};

// The terminal is handed back even so: what it had not taken is discarded, and once it reads
// again the last bytes leave the synchronized update, the alternate screen and the hidden cursor
// and pop the title.
TEST(SlowTerminal, SigtermEndsTheProgramWhenTheTerminalStopsReadingAndHandsItBack) {
    SlowRun r;
    ASSERT_TRUE(r.up) << r.pty->seen().size() << " bytes read";
    const std::size_t before = r.pty->seen().size();
    r.flood(); // nothing is read from here on
    kill(r.pty->pid(), SIGTERM);
    // A bound against a hang, far above the time it takes (see bench_slow_terminal).
    const std::optional<int> status = r.pty->wait_exit(5000, 0);
    ASSERT_TRUE(status.has_value()) << "still running with the terminal not reading";
    ASSERT_TRUE(WIFSIGNALED(*status)) << "exit " << WEXITSTATUS(*status);
    EXPECT_EQ(WTERMSIG(*status), SIGTERM);
    r.pty->read_until_text("\x1b[23;0t", 2000);
    const std::string out = r.pty->seen().substr(before);
    const std::size_t last_frame = out.rfind("\x1b[?2026h");
    for (const char* undo : {"\x1b[?2026l", "\x1b[?1049l", "\x1b[?25h", "\x1b[23;0t"})
        EXPECT_NE(out.find(undo, last_frame == std::string::npos ? 0 : last_frame),
                  std::string::npos)
            << testing::PrintToString(std::string(undo)) << " not after the last frame";
}

TEST(SlowTerminal, EscapeEndsTheProgramSoonOnATerminalReading20KBAsecond) {
    SlowRun r;
    ASSERT_TRUE(r.up) << r.pty->seen().size() << " bytes read";
    const std::size_t before = r.pty->seen().size();
    r.pty->send("\x1b");
    // Every pass of the fade written whole would take some 17 s here.
    const std::optional<int> status = r.pty->wait_exit(10000, 20000);
    ASSERT_TRUE(status.has_value())
        << "still running after " << r.pty->seen().size() - before << " bytes";
    ASSERT_TRUE(WIFEXITED(*status));
    EXPECT_EQ(WEXITSTATUS(*status), 0);
    // What it wrote last is the way out: the normal screen again and the cursor shown.
    r.pty->wait_exit(0, -1);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    r.pty->read_until_text("\x1b[?1049l", 2000);
    EXPECT_NE(r.pty->seen().find("\x1b[?25h", before), std::string::npos);
    EXPECT_NE(r.pty->seen().find("\x1b[?1049l", before), std::string::npos);
}

} // namespace
