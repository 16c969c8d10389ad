// --baud on the real binaries: the option's errors (usage, exit code 2, before anything is
// shown), and in a real terminal (tmux) a picture appearing as it comes at 9600 baud, a key
// showing the rest at once, and Ctrl-C and SIGTERM ending a slow playback at once.
#include "e2e/pane_reader.h"
#include "e2e/tmux_session.h"
#include "support/binaries.h"
#include "support/bounded_command.h"
#include "support/temp_tree.h"
#include "support/wall_clock.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

struct OptionCase {
    std::vector<std::string> args;
    const char* env; // "NAME=value" or null
    int status;
    const char* message; // the line after "NAME: ", for a usage error
};

TEST(PlaybackE2e, OptionErrorsAreUsageErrors) {
    const OptionCase cases[] = {
        {{"--baud", "2400"}, nullptr, 2, "--baud plays pictures in the extended view only"},
        {{"--baud", "2400", "--extended"}, "LUMAROCK_EXTENDED=0", 1, nullptr},
        {{"--baud"}, nullptr, 2, "--baud needs a line speed (300 to 115200)"},
        {{"--extended", "--baud", "299"}, nullptr, 2, "--baud takes a line speed from 300"},
        {{"--extended", "--baud=115201"}, nullptr, 2, "--baud takes a line speed from 300"},
        {{"--extended", "--baud", "fast"}, nullptr, 2, "--baud takes a line speed from 300"},
        {{"--extended", "--baud", "-9600"}, nullptr, 2, "--baud takes a line speed from 300"},
        {{"--extended", "--baud", "4294967596"}, nullptr, 2, "--baud takes a line speed"},
        {{"--extended", "--baud="}, nullptr, 2, "--baud takes a line speed from 300"},
        // Taken: the programs go on to look for a terminal, and find none.
        {{"--extended", "--baud", "300"}, nullptr, 1, nullptr},
        {{"--baud=115200"}, "LUMAROCK_EXTENDED=1", 1, nullptr},
    };
    for (const char* name : {"lumarock", "lumarock-tty"})
        for (const OptionCase& c : cases) {
            std::vector<std::string> argv = {built_binary(name)};
            argv.insert(argv.end(), c.args.begin(), c.args.end());
            SCOPED_TRACE(command_text(argv));
            Command command(argv);
            command.env = {"DISPLAY", "WAYLAND_DISPLAY", "LUMAROCK_EXTENDED"};
            if (c.env) command.env.push_back(c.env);
            const CommandResult r = run_command(command);
            EXPECT_EQ(r.status, c.status) << r.err;
            EXPECT_TRUE(r.out.empty());
            if (c.message) {
                const std::string head = std::string(name) + ": " + c.message;
                EXPECT_EQ(r.err.substr(0, head.size()), head) << r.err;
                EXPECT_NE(r.err.find("Try '" + std::string(name) + " --help'"), std::string::npos);
            }
        }
}

// Rows "LINE 0000" to "LINE <n-1>", 11 bytes each.
std::string lines(int n) {
    std::string s;
    char line[24];
    for (int r = 0; r < n; ++r) {
        std::snprintf(line, sizeof line, "LINE %04d\r\n", r);
        s += line;
    }
    return s;
}

// The picture's only entry opened in the list of lumarock-tty --extended --baud N.
struct PlayedPicture {
    TempTree dir;
    std::unique_ptr<TmuxSession> t;

    PlayedPicture(int baud, int rows) {
        std::ofstream(dir.path / "PLAY.ANS", std::ios::binary) << lines(rows);
        t = std::make_unique<TmuxSession>(lumarock_in_terminal() + " --extended --baud " +
                                              std::to_string(baud),
                                          dir.path, 80, 25);
    }
    void open() {
        ASSERT_TRUE(t->started());
        ASSERT_TRUE(t->wait_for_text("PLAY.ANS")) << t->capture();
        ASSERT_TRUE(end_then_enter(*t, "PLAY.ANS")) << t->capture();
    }
};

TEST(PlaybackE2e, ThePictureAppearsAsItComesAndAKeyShowsTheRest) {
    // 1100 rows, 12 100 bytes: 12.6 s at 9600 baud.
    PlayedPicture play(9600, 1100);
    play.open();
    TmuxSession& t = *play.t;
    ASSERT_TRUE(t.wait_for_text("LINE 0030")) << t.capture();
    // Coming row by row: later rows have scrolled the first away, the last is still to come.
    ASSERT_TRUE(t.wait_for_text("LINE 0060")) << t.capture();
    const std::string coming = t.capture();
    EXPECT_EQ(coming.find("LINE 0000"), std::string::npos) << coming;
    EXPECT_EQ(coming.find("LINE 1099"), std::string::npos) << coming;
    t.send_keys("Space");
    // Long before the line would bring it.
    ASSERT_TRUE(t.wait_for_text("LINE 1099", 6000)) << t.capture();
    // The view then scrolls the whole picture: Up goes back up from its end.
    t.hold_key("Up", 1500);
    EXPECT_TRUE(TmuxSession::wait_until([&] {
        return t.capture().find("LINE 1099") == std::string::npos;
    })) << t.capture();
    t.send_keys("Escape");
    ASSERT_TRUE(t.wait_for_text("PLAY.ANS")) << t.capture();
    t.send_keys("Escape");
    EXPECT_EQ(t.wait_exit(), 0);
    EXPECT_TRUE(t.restored());
}

TEST(PlaybackE2e, CtrlCAndSigtermEndASlowPlaybackAtOnce) {
    for (const int sig : {SIGINT, SIGTERM}) {
        SCOPED_TRACE(sig);
        // 2200 bytes: two minutes at 300 baud.
        PlayedPicture play(300, 200);
        play.open();
        TmuxSession& t = *play.t;
        ASSERT_TRUE(t.wait_for_text("LINE 0000")) << t.capture();
        if (sig == SIGINT) {
            t.send_keys("C-c");
        } else {
            ASSERT_GT(t.pid(), 0);
            kill(t.pid(), SIGTERM);
        }
        EXPECT_EQ(t.wait_exit(), sig == SIGINT ? 255 : 128 + SIGTERM);
        EXPECT_TRUE(t.restored());
    }
}

} // namespace
