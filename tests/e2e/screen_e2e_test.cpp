// GNU screen as it comes (its alternate screen off, so a full-screen program draws over the
// shell's lines): after the program, and while it is stopped, the window is cleared in its own
// colours, with no line of the program's screen left behind. Run in tmux, which shows screen's
// window.
#include "e2e/tmux_session.h"
#include "support/binaries.h"
#include "support/temp_tree.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;

namespace {

// The lines of the pane that hold anything but blanks.
int lines_with_text(const std::string& pane) {
    int n = 0;
    for (const std::string& line : pane_lines(pane))
        n += line.find_first_not_of(' ') != std::string::npos;
    return n;
}

TEST(ScreenE2e, WithoutItsAlternateScreenTheWindowIsClearedOnTheStopAndAtTheEnd) {
    if (!tool_exists("screen")) GTEST_SKIP() << "GNU screen is not installed";
    TempTree art, home;
    art.write("ALPHA.ANS", "alpha\x1a");
    std::ofstream(home.path / "screenrc") << "startup_message off\naltscreen off\n";
    fs::create_directories(home.path / "screens");
    fs::permissions(home.path / "screens", fs::perms::owner_all);
    std::ofstream(home.path / "start.sh")
        << "SCREENDIR='" << (home.path / "screens").string() << "' PS1='$ ' exec screen -c '"
        << (home.path / "screenrc").string() << "' bash --norc --noprofile -i\n";
    TmuxSession t("sh " + (home.path / "start.sh").string(), art.path);
    ASSERT_TRUE(t.started());
    ASSERT_TRUE(t.wait_for_text("$")) << t.capture();
    t.type_line("env -u DISPLAY " + built_binary("lumarock-tty"));
    ASSERT_TRUE(t.wait_for_text("ALPHA.ANS")) << t.capture();

    t.send_keys("C-z");
    ASSERT_TRUE(t.wait_for_text("Stopped")) << t.capture();
    std::string pane = t.capture();
    EXPECT_EQ(pane.find("ALPHA.ANS"), std::string::npos) << "the list is left under the prompt:\n"
                                                         << pane;
    EXPECT_LE(lines_with_text(pane), 3) << pane;

    t.type_line("fg");
    ASSERT_TRUE(t.wait_for_text("ALPHA.ANS")) << t.capture();
    t.send_keys("Escape");
    // Gone (the list cleared away), and the shell's prompt back, before the next line is typed.
    TmuxSession::wait_until([&] { return t.capture().find("ALPHA.ANS") == std::string::npos; });
    ASSERT_TRUE(TmuxSession::wait_until([&] {
        for (const std::string& line : pane_lines(t.capture()))
            if (line.rfind("$", 0) == 0) return true;
        return false;
    })) << t.capture();
    t.type_line("echo ended-$?");
    ASSERT_TRUE(t.wait_for_text("ended-0")) << t.capture();
    pane = t.capture();
    EXPECT_EQ(pane.find("ALPHA.ANS"), std::string::npos) << "the list is left behind:\n" << pane;
    EXPECT_LE(lines_with_text(pane), 3) << pane;
    // The prompt's line in the terminal's own colours: no colour of the program's left set.
    const std::string coloured = t.capture(true);
    EXPECT_EQ(coloured.find("\x1b[4"), std::string::npos) << coloured;
}

} // namespace
