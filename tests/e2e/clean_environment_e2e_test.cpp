// The suite run from inside another terminal: tests of this binary that the terminal's variables
// would steer (a pane of tmux, a window of GNU screen or kitty, the program's own settings left
// set by the user) run again in a test process started with all of them set, and pass.
#include "support/bounded_command.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <unistd.h>

namespace {

TEST(CleanEnvironment, TestsStartedInsideTmuxScreenOrKittyPassAsOutside) {
    char self[PATH_MAX] = {};
    const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    ASSERT_GT(n, 0);
    Command c({std::string(self, static_cast<std::size_t>(n)),
               "--gtest_filter=PixelsE2e.ALateAnswerLetsPixelsTakeOverFromTheCells:"
               "TerminalE2e.SplashThenScreenAndEscapeEndsWithTheTerminalRestored:"
               "RenderTool.DumpHoldsTheCellsRowsAndReports"});
    c.env = {"TMUX=/tmp/tmux-1000/default,4242,0",
             "TMUX_PANE=%3",
             "STY=4242.pts-3.host",
             "WINDOW=1",
             "COLORTERM=truecolor",
             "TERM_PROGRAM=kitty",
             "KITTY_WINDOW_ID=2",
             "WINDOWID=4194306",
             "LUMAROCK_PIXELS=1",
             "LUMAROCK_EXTENDED=1",
             "LUMAROCK_UTF8=0"};
    c.seconds = 90;
    const CommandResult r = run_command(c);
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_NE(r.out.find("[  PASSED  ] 3 tests"), std::string::npos) << r.out;
}

} // namespace
