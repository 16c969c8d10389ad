// The terminal frontend's signals in a real terminal (tmux): a stop (Ctrl-Z, also of a program
// that a shell script runs without exec; SIGTSTP, SIGSTOP from outside) gives the terminal to
// the shell, and fg brings the program back whole, its screen repainted; every signal that ends the
// program leaves the terminal as it was and ends it with that signal's own status.
#include "e2e/tmux_session.h"
#include "support/binaries.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

namespace {

const std::string kSplash = "...Lumarock v2.0...";

// A directory with one picture, whose name shows that the list is on the screen.
struct ListDir {
    TempTree dir;
    ListDir() { std::ofstream(dir.path / "ALPHA.ANS") << "alpha\x1a"; }
};

// Waits for the splash to pass and the list to show, the program owning the terminal.
void expect_list(TmuxSession& t) {
    ASSERT_TRUE(t.wait_for_text(kSplash)) << t.capture();
    ASSERT_TRUE(TmuxSession::wait_until([&] {
        return t.capture().find(kSplash) == std::string::npos &&
               t.capture().find("ALPHA.ANS") != std::string::npos;
    })) << t.capture();
    EXPECT_EQ(t.format("#{alternate_on}"), "1");
    EXPECT_EQ(t.format("#{cursor_flag}"), "0");
}

// Whether the process is stopped, as the kernel says.
bool stopped(int pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string stat((std::istreambuf_iterator<char>(in)), {});
    const auto close = stat.rfind(')');
    return close != std::string::npos && stat.compare(close, 4, ") T ") == 0;
}

struct StopCase {
    const char* name;
    const char* key; // the key that stops the program, or null
    int sig;         // else the signal sent from outside
    bool restores;   // the terminal is the shell's while stopped (SIGSTOP cannot be caught)
    TmuxSession::Shell shell = TmuxSession::Shell::Interactive;
};

class TerminalStop : public ::testing::TestWithParam<StopCase> {};

TEST_P(TerminalStop, TheShellHasTheTerminalAndFgBringsTheProgramBackWhole) {
    const StopCase& c = GetParam();
    ListDir list;
    TmuxSession t(lumarock_in_terminal(), list.dir.path, 80, 25, c.shell);
    ASSERT_TRUE(t.started()) << t.capture();
    expect_list(t);
    ASSERT_GT(t.pid(), 0);
    if (c.key)
        t.send_keys(c.key);
    else
        kill(t.pid(), c.sig);
    ASSERT_TRUE(t.wait_for_text("Stopped")) << t.capture();
    if (c.restores) {
        EXPECT_TRUE(TmuxSession::wait_until([&] {
            return t.format("#{alternate_on}") == "0" && t.format("#{cursor_flag}") == "1";
        })) << t.capture();
    }
    // The shell reads what is typed now, in its own mode.
    t.type_line("echo typed while stopped | tr a-z A-Z");
    ASSERT_TRUE(t.wait_for_text("TYPED WHILE STOPPED")) << t.capture();

    t.type_line("fg");
    ASSERT_TRUE(TmuxSession::wait_until([&] {
        return t.format("#{alternate_on}") == "1" &&
               t.capture().find("ALPHA.ANS") != std::string::npos &&
               t.capture().find("TYPED") == std::string::npos;
    })) << t.capture();
    // Raw input again: the arrow keys and Escape reach the program.
    t.send_keys("Escape");
    EXPECT_EQ(t.wait_exit(), 0) << t.capture();
    EXPECT_TRUE(t.restored()) << t.stty_before() << "\n" << t.stty_after();
}

INSTANTIATE_TEST_SUITE_P(Ways, TerminalStop,
                         ::testing::Values(StopCase{"CtrlZ", "C-z", 0, true},
                                           // The shell around the program stops with it.
                                           StopCase{"CtrlZUnderAShellScript", "C-z", 0, true,
                                                    TmuxSession::Shell::InteractiveWrapped},
                                           StopCase{"SigtstpFromOutside", nullptr, SIGTSTP, true},
                                           StopCase{"SigstopFromOutside", nullptr, SIGSTOP, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// Started with "&": it waits, stopped, without touching the terminal, until fg.
TEST(TerminalStopE2e, StartedInTheBackgroundItWaitsForTheForeground) {
    ListDir list;
    TmuxSession t(lumarock_in_terminal(), list.dir.path, 80, 25,
                  TmuxSession::Shell::InteractiveInBackground);
    ASSERT_TRUE(t.started()) << t.capture();
    ASSERT_TRUE(TmuxSession::wait_until([&] { return t.pid() > 0 && stopped(t.pid()); }))
        << t.capture();
    t.type_line("jobs");
    ASSERT_TRUE(t.wait_for_text("Stopped")) << t.capture();
    EXPECT_EQ(t.format("#{alternate_on}"), "0");
    EXPECT_EQ(t.format("#{cursor_flag}"), "1");
    t.type_line("echo still the shell | tr a-z A-Z");
    ASSERT_TRUE(t.wait_for_text("STILL THE SHELL")) << t.capture();
    t.type_line("fg");
    expect_list(t);
    t.send_keys("Escape");
    EXPECT_EQ(t.wait_exit(), 0) << t.capture();
    EXPECT_TRUE(t.restored()) << t.stty_before() << "\n" << t.stty_after();
}

struct EndCase {
    int sig;
    int code; // the exit status the shell sees
};

class TerminalEndSignal : public ::testing::TestWithParam<EndCase> {};

// lumarock-tty takes the terminal even where a display is named.
TEST_P(TerminalEndSignal, RestoresTheTerminalAndEndsWithTheSignalsStatus) {
    const EndCase& c = GetParam();
    ListDir list;
    TmuxSession t("env DISPLAY=:9999 " + built_binary("lumarock-tty"), list.dir.path);
    ASSERT_TRUE(t.started());
    expect_list(t);
    ASSERT_GT(t.pid(), 0);
    kill(t.pid(), c.sig);
    EXPECT_EQ(t.wait_exit(), c.code) << strsignal(c.sig);
    EXPECT_TRUE(t.restored()) << strsignal(c.sig) << "\n"
                              << t.stty_before() << "\n"
                              << t.stty_after();
}

std::vector<EndCase> end_cases() {
    std::vector<EndCase> cases;
    for (int sig : {SIGHUP,    SIGQUIT, SIGTERM, SIGPIPE, SIGUSR1, SIGUSR2, SIGALRM,
                    SIGVTALRM, SIGPROF, SIGXCPU, SIGXFSZ, SIGTRAP, SIGSYS,  SIGPWR,
                    SIGSTKFLT, SIGIO,   SIGSEGV, SIGABRT, SIGBUS,  SIGFPE,  SIGILL})
        cases.push_back({sig, 128 + sig});
    cases.push_back({SIGRTMIN + 1, 128 + SIGRTMIN + 1});
    cases.push_back({SIGINT, 255}); // Ctrl-Break: the program's own way out
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Signals, TerminalEndSignal, ::testing::ValuesIn(end_cases()),
                         [](const auto& info) {
                             std::string n = sigabbrev_np(info.param.sig)
                                                 ? sigabbrev_np(info.param.sig)
                                                 : "RT" + std::to_string(info.param.sig);
                             return n;
                         });

} // namespace
