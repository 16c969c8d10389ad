// The terminal frontend in a real terminal (tmux): the splash, then the screen; the ways out
// (Escape, Ctrl-C) with their exit codes and the terminal restored; a small terminal's message
// until it is resized; no terminal at all. Signals and stops have tests of their own.
#include "e2e/tmux_session.h"
#include "support/binaries.h"
#include "support/temp_tree.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

namespace {

const std::string kBinary = built_binary("lumarock");
const std::string kSplash = "...Lumarock v2.0...";

// The program run with no display, so that it takes the terminal.
std::string command(const std::string& binary = kBinary) {
    return "env -u DISPLAY -u WAYLAND_DISPLAY " + binary;
}

// Waits for the splash and then for the screen that follows it.
void expect_splash_then_screen(TmuxSession& t) {
    ASSERT_TRUE(t.wait_for_text(kSplash)) << t.capture();
    EXPECT_TRUE(TmuxSession::wait_until([&] {
        return t.capture().find(kSplash) == std::string::npos;
    })) << t.capture();
    EXPECT_EQ(t.format("#{alternate_on}"), "1");
    EXPECT_EQ(t.format("#{cursor_flag}"), "0");
}

TEST(TerminalE2e, SplashThenScreenAndEscapeEndsWithTheTerminalRestored) {
    TempTree dir;
    TmuxSession t(command(), dir.path);
    ASSERT_TRUE(t.started());
    expect_splash_then_screen(t);
    t.send_keys("Escape");
    EXPECT_EQ(t.wait_exit(), 0);
    EXPECT_TRUE(t.restored()) << t.stty_before() << "\n" << t.stty_after();
}

TEST(TerminalE2e, CtrlCIsCtrlBreakAndEndsWith255Restored) {
    TempTree dir;
    TmuxSession t(command(), dir.path);
    ASSERT_TRUE(t.started());
    expect_splash_then_screen(t);
    t.send_keys("C-c");
    EXPECT_EQ(t.wait_exit(), 255);
    EXPECT_TRUE(t.restored());
}

TEST(TerminalE2e, ARunTimeErrorIsReportedOnceOnTheNormalScreen) {
    TempTree dir;
    const auto start = dir.path / "gone";
    std::filesystem::create_directory(start);
    TmuxSession t(command(), start);
    ASSERT_TRUE(t.started());
    expect_splash_then_screen(t);
    std::filesystem::remove(start); // the shut-down cannot go back to it
    t.send_keys("Escape");
    EXPECT_EQ(t.wait_exit(), 3);
    EXPECT_TRUE(t.restored());
    const std::string pane = t.capture();
    const std::string report = "Runtime error 3 at ChDir.";
    ASSERT_NE(pane.find(report), std::string::npos) << pane;
    EXPECT_EQ(pane.find(report, pane.find(report) + 1), std::string::npos) << pane;
}

TEST(TerminalE2e, ASmallTerminalShowsAMessageUntilItIsResized) {
    TempTree dir;
    TmuxSession t(command(), dir.path, 60, 20);
    ASSERT_TRUE(t.started());
    ASSERT_TRUE(t.wait_for_text("at least 80x24 (now 60x20)")) << t.capture();
    t.resize(80, 24);
    EXPECT_TRUE(TmuxSession::wait_until([&] {
        return t.capture().find("80x24") == std::string::npos;
    })) << t.capture();
    t.resize(80, 23);
    EXPECT_TRUE(t.wait_for_text("(now 80x23)")) << t.capture();
    // Narrower than the message: broken between words, the size now whole on the next line.
    t.resize(48, 10);
    EXPECT_TRUE(t.wait_for_text("(now 48x10)")) << t.capture();
    EXPECT_NE(t.capture().find("Please make the terminal at least 80x24"), std::string::npos)
        << t.capture();
    t.resize(100, 30);
    EXPECT_TRUE(TmuxSession::wait_until([&] {
        return t.capture().find("80x24") == std::string::npos;
    })) << t.capture();
    t.send_keys("Escape");
    EXPECT_EQ(t.wait_exit(), 0);
    EXPECT_TRUE(t.restored());
}

TEST(TerminalE2e, WithoutATerminalOrADisplayAClearMessageAndExitCode1) {
    TempTree dir;
    // lumarock-tty never opens a window: its message speaks of the terminal only.
    for (const std::string& binary : {kBinary, built_binary("lumarock-tty")}) {
        Command c({binary});
        c.cwd = dir.path.string();
        c.stdout_path = "/dev/null";
        c.env = {"DISPLAY", "WAYLAND_DISPLAY"};
        const CommandResult r = run_command(c);
        EXPECT_EQ(r.status, 1) << binary;
        EXPECT_NE(r.err.find("must be a terminal"), std::string::npos) << r.err;
        if (binary != kBinary) {
            EXPECT_EQ(r.err.find("display"), std::string::npos) << r.err;
        }
    }
}

// The colours a captured pane (with its colour sequences) is drawn in: "24-bit", "256", "16" or
// "none".
std::string colour_kind(const std::string& pane) {
    if (pane.find("38;2;") != std::string::npos || pane.find("48;2;") != std::string::npos)
        return "24-bit";
    if (pane.find("38;5;") != std::string::npos || pane.find("48;5;") != std::string::npos)
        return "256";
    for (std::size_t at = pane.find("\x1b["); at != std::string::npos;
         at = pane.find("\x1b[", at + 1)) {
        const std::size_t end = pane.find('m', at);
        std::stringstream params(pane.substr(at + 2, end - at - 2));
        for (std::string p; std::getline(params, p, ';');)
            if (p.size() >= 2 && (p[0] == '3' || p[0] == '4' || p[0] == '9') && p != "39" &&
                p != "49")
                return "16";
    }
    return "none";
}

// Started in a directory whose programs would leave a mark, with that directory first on PATH
// (as "." and as an empty entry): none of them runs, and the colours still follow the terminal,
// from COLORTERM and from terminfo (two types of our own: "lrtest" has 256 colours under a name
// that does not say so, "lrtest-256color" only 8).
TEST(TerminalE2e, NoProgramRunsFromTheStartDirectoryAndTheColoursFollowTheTerminal) {
    if (!tool_exists("tic")) GTEST_SKIP() << "tic is not installed";
    TempTree own;
    ASSERT_FALSE(own.path.empty());
    const auto terminfo = own.path / "terminfo", marker = own.path / "ran";
    std::ofstream(own.path / "lrtest.src") << "lrtest|256 colours,\n\tuse=xterm-256color,\n"
                                           << "lrtest-256color|8 colours,\n\tuse=xterm,\n";
    Command tic({"tic", "-o", terminfo.string(), (own.path / "lrtest.src").string()});
    ASSERT_EQ(run_command(tic).status, 0);

    const struct {
        std::string env, colours;
    } cases[] = {
        {"TERM=xterm-256color", "256"},
        {"TERM=xterm-256color COLORTERM=truecolor", "24-bit"},
        {"TERM=xterm-256color COLORTERM=24bit", "24-bit"},
        {"TERM=lrtest TERMINFO=" + terminfo.string(), "256"},
        {"TERM=lrtest-256color TERMINFO=" + terminfo.string(), "16"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.env);
        TempTree dir;
        for (const char* name : {"tput", "infocmp", "tset", "stty", "sh", "bash", "env"}) {
            const auto planted = dir.path / name;
            std::ofstream(planted)
                << "#!/bin/sh\necho " << name << " >> '" << marker.string() << "'\necho 256\n";
            std::filesystem::permissions(planted, std::filesystem::perms::owner_all);
        }
        TmuxSession t("env -u DISPLAY -u WAYLAND_DISPLAY -u COLORTERM -u TERMINFO " + c.env +
                          " PATH=.::$PATH " + kBinary,
                      dir.path);
        ASSERT_TRUE(t.started());
        expect_splash_then_screen(t);
        std::string pane;
        EXPECT_TRUE(TmuxSession::wait_until([&] {
            pane = t.capture(true);
            return colour_kind(pane) == c.colours;
        })) << colour_kind(pane)
            << " colours in:\n"
            << pane;
        t.send_keys("Escape");
        EXPECT_EQ(t.wait_exit(), 0);
        EXPECT_EQ(read_file(marker), "") << "programs of the start directory ran";
        std::filesystem::remove(marker);
    }
}

} // namespace

namespace {

// A display that names no server: the window cannot open, so the terminal is used, quietly.
TEST(TerminalE2e, ADisplayThatCannotBeOpenedFallsBackToTheTerminal) {
    TempTree dir;
    const std::string err = (dir.path / "stderr").string();
    // The attempt loads SDL, whose libraries keep memory they never free: in a sanitizer build
    // leak detection stays off for this run, as in the window tests.
    TmuxSession t("env -u WAYLAND_DISPLAY DISPLAY=:997 LSAN_OPTIONS=detect_leaks=0 " + kBinary +
                      " 2>'" + err + "'",
                  dir.path);
    ASSERT_TRUE(t.started());
    expect_splash_then_screen(t);
    t.send_keys("Escape");
    EXPECT_EQ(t.wait_exit(), 0);
    EXPECT_TRUE(t.restored());
    EXPECT_EQ(read_file(err), "");
}

} // namespace
