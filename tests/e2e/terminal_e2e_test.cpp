// The terminal frontend in a real terminal (tmux): the splash, then the screen; the ways out
// (Escape, Ctrl-C, SIGTERM) with their exit codes and the terminal restored; a small terminal's
// message until it is resized; no terminal at all.
#include "e2e/tmux_session.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fstream>
#include <iterator>
#include <string>

namespace {

const std::string kBinary = std::string(LUMAROCK_BINARY_DIR) + "/lumarock";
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
    TempDir dir;
    TmuxSession t(command(), dir.path);
    ASSERT_TRUE(t.started());
    expect_splash_then_screen(t);
    t.send_keys("Escape");
    EXPECT_EQ(t.wait_exit(), 0);
    EXPECT_TRUE(t.restored()) << t.stty_before() << "\n" << t.stty_after();
}

TEST(TerminalE2e, CtrlCIsCtrlBreakAndEndsWith255Restored) {
    TempDir dir;
    TmuxSession t(command(), dir.path);
    ASSERT_TRUE(t.started());
    expect_splash_then_screen(t);
    t.send_keys("C-c");
    EXPECT_EQ(t.wait_exit(), 255);
    EXPECT_TRUE(t.restored());
}

TEST(TerminalE2e, SignalsEndTheSecondEntryWithTheTerminalRestored) {
    // lumarock-tty takes the terminal even where a display is named.
    const std::string tty =
        "env DISPLAY=:9999 " + std::string(LUMAROCK_BINARY_DIR) + "/lumarock-tty";
    for (int sig : {SIGTERM, SIGHUP, SIGSEGV}) {
        TempDir dir;
        TmuxSession t(tty, dir.path);
        ASSERT_TRUE(t.started());
        expect_splash_then_screen(t);
        ASSERT_GT(t.pid(), 0);
        kill(t.pid(), sig);
        EXPECT_EQ(t.wait_exit(), 128 + sig) << "signal " << sig;
        EXPECT_TRUE(t.restored()) << "signal " << sig;
    }
}

TEST(TerminalE2e, ARunTimeErrorIsReportedOnceOnTheNormalScreen) {
    TempDir dir;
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
    TempDir dir;
    TmuxSession t(command(), dir.path, 60, 20);
    ASSERT_TRUE(t.started());
    ASSERT_TRUE(t.wait_for_text("at least 80x24 (now 60x20)")) << t.capture();
    t.resize(80, 24);
    EXPECT_TRUE(TmuxSession::wait_until([&] {
        return t.capture().find("80x24") == std::string::npos;
    })) << t.capture();
    t.resize(80, 23);
    EXPECT_TRUE(t.wait_for_text("(now 80x23)")) << t.capture();
    t.resize(100, 30);
    EXPECT_TRUE(TmuxSession::wait_until([&] {
        return t.capture().find("80x24") == std::string::npos;
    })) << t.capture();
    t.send_keys("Escape");
    EXPECT_EQ(t.wait_exit(), 0);
    EXPECT_TRUE(t.restored());
}

TEST(TerminalE2e, WithoutATerminalOrADisplayAClearMessageAndExitCode1) {
    TempDir dir;
    const std::string err = (dir.path / "err").string();
    const int status = TmuxSession::run(command() + " < /dev/null > /dev/null 2> '" + err + "'");
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
    const std::string message = TmuxSession::output("cat '" + err + "'");
    EXPECT_NE(message.find("must be a terminal"), std::string::npos) << message;
}

} // namespace

namespace {

// A display that names no server: the window cannot open, so the terminal is used, quietly.
TEST(TerminalE2e, ADisplayThatCannotBeOpenedFallsBackToTheTerminal) {
    TempDir dir;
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
    std::ifstream in(err);
    std::string said((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(said, "");
}

} // namespace
