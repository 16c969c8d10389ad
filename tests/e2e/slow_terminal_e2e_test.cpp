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

// Whether the terminal's parser is between sequences and characters at the end of the bytes:
// not inside an escape sequence, a control string (OSC, APC, DCS) or a UTF-8 character.
bool between_sequences(const std::string& bytes) {
    enum { Ground, Escape, Csi, String, StringEscape } state = Ground;
    int continuation = 0;
    for (unsigned char c : bytes) {
        switch (state) {
            case Ground:
                if (c == 0x1B) {
                    state = Escape;
                    continuation = 0;
                } else if (continuation > 0 && (c & 0xC0) == 0x80) {
                    --continuation;
                } else {
                    continuation = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
                }
                break;
            case Escape:
                state = c == '[' ? Csi : (c == ']' || c == '_' || c == 'P') ? String : Ground;
                break;
            case Csi:
                if (c >= 0x40 && c <= 0x7E) state = Ground;
                break;
            case String:
                if (c == 0x1B) state = StringEscape;
                if (c == 0x07) state = Ground;
                break;
            case StringEscape: state = c == '\\' ? Ground : String; break;
        }
    }
    return state == Ground && continuation == 0;
}

// The keyboard protocol's flags, pushed once the terminal has answered its query, go out after
// the frame the terminal has not taken yet: written at once, they landed inside one of its
// sequences (kitty then lost that frame's image, and the screen stayed on the one before).
TEST(SlowTerminal, AModeSetUpWhileAFrameIsOnItsWayFollowsTheFrame) {
    TempTree dir;
    std::ofstream(dir.path / "ALPHA.ANS") << "alpha\x1a";
    PtyRun pty(kTty, dir.path, "xterm-kitty", true);
    ASSERT_TRUE(pty.started());
    ASSERT_TRUE(pty.read_until_text("ALPHA.ANS", 10000)) << pty.seen().size() << " bytes";
    ASSERT_NE(pty.seen().find("\x1b[?u"), std::string::npos) << "the protocol was not asked";
    const std::size_t before = pty.seen().size();
    // Pixels on a large terminal that no whole factor fits: each frame an image of some 90 KB,
    // far more than the terminal buffers. Once the first has begun nothing is read until the
    // terminal holds all it can, the rest of that frame then on its way.
    pty.resize(300, 90);
    pty.send("\x1b_Gi=31;OK\x1b\\\x1b[6;16;9t\x1b[?62;c");
    ASSERT_TRUE(pty.read_until_text("\x1b_Ga=t", 10000)) << "no image after the answer";
    ASSERT_TRUE(pty.wait_unread([&] { return pty.output_full(); }, 10000))
        << "the terminal never filled";
    pty.send("\x1b[?0u"); // the protocol's flags now: none
    ASSERT_TRUE(pty.wait_unread([&] { return pty.input_unread() == 0; }, 10000))
        << "the answer was not read";
    const std::string push = "\x1b[>11u";
    ASSERT_TRUE(pty.read_until_text(push, 10000)) << "the flags were not pushed";
    const std::string out = pty.seen().substr(before);
    const std::size_t at = out.find(push);
    EXPECT_TRUE(between_sequences(out.substr(0, at)))
        << "pushed inside a sequence, after "
        << testing::PrintToString(out.substr(at < 40 ? 0 : at - 40, std::min<std::size_t>(at, 40)));
    pty.send("\x1b");
    const std::optional<int> status = pty.wait_exit(10000, -1);
    ASSERT_TRUE(status.has_value());
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0);
}

} // namespace
