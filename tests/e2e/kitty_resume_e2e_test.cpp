// Suspend and resume in kitty (under a private X server) with its keyboard protocol: an
// interactive shell with job control starts the terminal binary, a picture is opened and left,
// Ctrl-Z stops the program, and `fg` with Return brings back the list, which stays: the Return
// that ran `fg` reaches the program after it has turned the protocol back on, and must act on
// nothing. Ctrl-C released at once leaves nothing of the protocol's reports for the shell. The
// screen's text is read through kitty's remote control; the program runs in cells.
#include "e2e/kitty_process.h"
#include "e2e/xvfb.h"
#include "support/binaries.h"
#include "support/bounded_command.h"
#include "support/child_processes.h"
#include "support/temp_tree.h"
#include "support/wall_clock.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr const char* kPrompt = "shell-ready$ ";

// kitty on the X server running an interactive bash (no startup files, the prompt above), with
// remote control on a socket of its own so that the test can read what the window shows.
// Stopped, with everything it started, when the object goes.
class KittyShell {
  public:
    static constexpr const char* kTitle = "LumarockResume";

    KittyShell(const Xvfb& x, const fs::path& home, const fs::path& exit_file)
        : socket_("unix:" + (home / "k").string()), process_(x, home, launch(socket_, exit_file)) {}
    // kitty's own pid (the child of the timeout that bounds it), 0 until it has started.
    pid_t pid() const { return process_.pid(); }
    // The text the window shows now, empty when kitty does not answer.
    std::string text() const {
        Command c({"kitty", "@", "--to", socket_, "get-text"});
        c.seconds = 20;
        const CommandResult r = run_command(c);
        return r.ok() ? r.out : "";
    }
    // Waits until the text shown passes the check; the last text read.
    std::string wait_text(const std::function<bool(const std::string&)>& check, double seconds,
                          bool& met) const {
        std::string shown;
        met = false;
        for (const auto t0 = WallClock::now(); !met && seconds_since(t0) < seconds; sleep_ms(100))
            met = check(shown = text());
        return shown;
    }

  private:
    // bash with job control, no startup files, the prompt above, the exit code of each command
    // written to the file; the program in cells; remote control on the socket.
    static KittyLaunch launch(const std::string& socket, const fs::path& exit_file) {
        KittyLaunch k;
        k.title = kTitle;
        k.flags = {"--listen-on", socket};
        k.options = {"allow_remote_control=yes", "initial_window_width=90c",
                     "initial_window_height=30c"};
        k.drop = {"LUMAROCK_", "PS1=", "PROMPT_COMMAND=", "KITTY_"};
        k.env = {std::string("PS1=") + kPrompt, "HISTFILE=/dev/null",
                 "PROMPT_COMMAND=echo $? > '" + exit_file.string() + "'", "LUMAROCK_PIXELS=0"};
        k.command = {"bash", "--norc", "--noprofile", "-i"};
        return k;
    }

    std::string socket_;
    KittyProcess process_;
};

bool has(const std::string& text, const char* part) {
    return text.find(part) != std::string::npos;
}

TEST(KittyResumeE2e, FgWithReturnBringsBackTheListAndTheReturnOpensNothing) {
    Xvfb x(1280, 1024);
    REQUIRE_XVFB(x);
    if (!tool_exists("kitty")) GTEST_SKIP() << "kitty is not installed";
    if (!tool_exists("bash")) GTEST_SKIP() << "bash is not installed";
    TempTree art, home;
    // One picture whose text is seen only while it is open.
    art.write("SHOWN.ANS", "inside the picture\x1a");
    // The program is the job itself (it stops only itself on Ctrl-Z); the shell writes the last
    // job's exit code before each prompt.
    const fs::path exit_file = home.path / "exit";
    {
        std::ofstream go(home.path / "go");
        go << "#!/bin/sh\ncd '" << art.path.string() << "' && exec '"
           << built_binary("lumarock-tty") << "'\n";
    }
    fs::permissions(home.path / "go", fs::perms::owner_all);
    auto exit_code = [&] {
        std::ifstream in(exit_file);
        int code;
        return in >> code ? code : -1;
    };

    KittyShell kitty(x, home.path, exit_file);
    std::string id;
    for (const auto t0 = WallClock::now(); id.empty() && seconds_since(t0) < 20; sleep_ms(100))
        if (const pid_t pid = kitty.pid(); pid > 0)
            id = x.find_window_of(pid, "", KittyShell::kTitle);
    ASSERT_FALSE(id.empty()) << "kitty did not open its window";
    x.xdotool("windowfocus --sync " + id);
    bool met = false;
    std::string shown =
        kitty.wait_text([](const std::string& t) { return has(t, kPrompt); }, 30, met);
    ASSERT_TRUE(met) << "no prompt from the shell:\n" << shown;

    // Keys as a keyboard gives them to the focused window, pressed and released in one xdotool
    // call so that a loaded machine cannot stretch a tap into the server's key repeat.
    auto tap = [&](const std::string& key) {
        x.xdotool("keydown " + key + " sleep 0.1 keyup " + key);
    };
    auto list_shown = [](const std::string& t) {
        return has(t, "SHOWN.ANS") && !has(t, "inside the picture") && !has(t, kPrompt);
    };
    auto picture_shown = [](const std::string& t) {
        return has(t, "inside the picture") && !has(t, "SHOWN.ANS");
    };
    x.xdotool("type --delay 20 ~/go");
    tap("Return");
    shown = kitty.wait_text(list_shown, 20, met);
    ASSERT_TRUE(met) << "the list is not shown:\n" << shown;
    tap("End");
    tap("Return");
    shown = kitty.wait_text(picture_shown, 20, met);
    ASSERT_TRUE(met) << "the picture did not open:\n" << shown;
    tap("Escape");
    shown = kitty.wait_text(list_shown, 20, met);
    ASSERT_TRUE(met) << "Escape did not go back to the list:\n" << shown;

    // Stopped: the shell's prompt is back, under the job's report.
    tap("ctrl+z");
    shown = kitty.wait_text(
        [](const std::string& t) { return has(t, "Stopped") && has(t, kPrompt); }, 20, met);
    ASSERT_TRUE(met) << "Ctrl-Z did not stop the program:\n" << shown;
    EXPECT_EQ(exit_code(), 128 + SIGTSTP);
    fs::remove(exit_file);
    x.xdotool("type --delay 20 fg");
    tap("Return");
    shown = kitty.wait_text(list_shown, 20, met);
    ASSERT_TRUE(met) << "fg did not bring back the list:\n" << shown;
    // The list stays for a while (the time is what is tested) ...
    for (const auto t0 = WallClock::now(); seconds_since(t0) < 1.5; sleep_ms(100)) {
        shown = kitty.text();
        ASSERT_FALSE(picture_shown(shown)) << "the Return that ran fg opened the picture";
    }
    EXPECT_TRUE(list_shown(shown)) << shown;
    // ... and one Escape ends the program from it: from a reopened picture it would only go back.
    tap("Escape");
    int code = -1;
    for (const auto t0 = WallClock::now(); code < 0 && seconds_since(t0) < 15; sleep_ms(50))
        code = exit_code();
    EXPECT_EQ(code, 0) << "one Escape did not end the program from the list:\n" << kitty.text();
}

// Ctrl-C pressed and released at once: the program ends with 255 while the reports of the
// releases are still on their way, sent under the protocol; none of them reaches the shell,
// whose next line is only what is typed. A few times over, as the reports race the program's
// end.
TEST(KittyResumeE2e, CtrlCReleasedAtOnceLeavesNoReportForTheShell) {
    Xvfb x(1280, 1024);
    REQUIRE_XVFB(x);
    if (!tool_exists("kitty")) GTEST_SKIP() << "kitty is not installed";
    if (!tool_exists("bash")) GTEST_SKIP() << "bash is not installed";
    TempTree art, home;
    art.write("SHOWN.ANS", "inside the picture\x1a");
    const fs::path exit_file = home.path / "exit";
    {
        std::ofstream go(home.path / "go");
        go << "#!/bin/sh\ncd '" << art.path.string() << "' && exec '"
           << built_binary("lumarock-tty") << "'\n";
    }
    fs::permissions(home.path / "go", fs::perms::owner_all);
    KittyShell kitty(x, home.path, exit_file);
    std::string id;
    for (const auto t0 = WallClock::now(); id.empty() && seconds_since(t0) < 20; sleep_ms(100))
        if (const pid_t pid = kitty.pid(); pid > 0)
            id = x.find_window_of(pid, "", KittyShell::kTitle);
    ASSERT_FALSE(id.empty()) << "kitty did not open its window";
    x.xdotool("windowfocus --sync " + id);
    bool met = false;
    std::string shown =
        kitty.wait_text([](const std::string& t) { return has(t, kPrompt); }, 30, met);
    ASSERT_TRUE(met) << "no prompt from the shell:\n" << shown;
    auto tap = [&](const std::string& key) {
        x.xdotool("keydown " + key + " sleep 0.1 keyup " + key);
    };
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        x.xdotool("type --delay 20 clear");
        tap("Return");
        x.xdotool("type --delay 20 ~/go");
        tap("Return");
        shown = kitty.wait_text(
            [](const std::string& t) { return has(t, "SHOWN.ANS") && !has(t, kPrompt); }, 20, met);
        ASSERT_TRUE(met) << "the list is not shown:\n" << shown;
        fs::remove(exit_file);
        x.xdotool("keydown ctrl keydown c sleep 0.01 keyup c keyup ctrl");
        shown = kitty.wait_text([](const std::string& t) { return has(t, kPrompt); }, 20, met);
        ASSERT_TRUE(met) << "Ctrl-C did not end the program:\n" << shown;
        int code = -1;
        for (const auto t0 = WallClock::now(); code < 0 && seconds_since(t0) < 5; sleep_ms(50)) {
            std::ifstream in(exit_file);
            if (!(in >> code)) code = -1;
        }
        EXPECT_EQ(code, 255);
        // The reports would come in a moment after the prompt.
        sleep_ms(300);
        x.xdotool("type --delay 20 echo");
        tap("space");
        x.xdotool("type --delay 20 typed-$((6*7))");
        tap("Return");
        shown = kitty.wait_text([](const std::string& t) { return has(t, "\ntyped-42"); }, 20, met);
        EXPECT_TRUE(has(shown, (std::string(kPrompt) + "echo typed-$((6*7))\ntyped-42").c_str()))
            << "the shell's line holds more than was typed:\n"
            << shown;
    }
}

} // namespace
