// The tests' runner of external programs: what a program writes and its exit code come back,
// and one that outlives its deadline is killed with everything it started and fails the test.
#include "support/bounded_command.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace {

// Gone, or a zombie waiting to be reaped: either way no longer running.
bool process_ended(int pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string pid_field, name, state;
    return !(stat >> pid_field >> name >> state) || state == "Z";
}

TEST(BoundedCommand, OutputErrorAndExitCodeComeBack) {
    const CommandResult r = run_command({{"sh", "-c", "printf out; printf err >&2; exit 3"}});
    EXPECT_FALSE(r.timed_out);
    EXPECT_EQ(r.status, 3);
    EXPECT_EQ(r.out, "out");
    EXPECT_EQ(r.err, "err");
    EXPECT_EQ(run_command({{"no-such-program-here"}}).status, 127);
}

TEST(BoundedCommand, TheDeadlineKillsTheProcessGroupAndFailsTheTest) {
    const std::filesystem::path pid_file =
        std::filesystem::temp_directory_path() / ("bounded-" + std::to_string(getpid()));
    Command c({"sh", "-c", "sleep 30 & echo $! > '" + pid_file.string() + "'; wait"});
    c.seconds = 0.3;
    CommandResult r;
    const auto t0 = std::chrono::steady_clock::now();
    EXPECT_NONFATAL_FAILURE(r = run_command(c), "timed out: sh -c sleep 30");
    EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::seconds(5));
    EXPECT_TRUE(r.timed_out);
    EXPECT_EQ(r.status, 128 + SIGKILL);

    int sleeper = 0;
    std::ifstream(pid_file) >> sleeper;
    std::filesystem::remove(pid_file);
    ASSERT_GT(sleeper, 0);
    for (int i = 0; i < 100 && !process_ended(sleeper); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_TRUE(process_ended(sleeper)) << "the background sleep survived";
}

// A test process that starts a program as the test helpers do (a shell with a background sleep)
// and then ends as the case says: what it started goes with it, however it ends. A kill leaves
// nothing to run in the test process, and the kernel ends only its own child then.
struct Ending {
    const char* name;
    void (*end)();
    bool whole_group;
};

TEST(ChildProcesses, WhatATestStartedEndsWithItHoweverItEnds) {
    const Ending endings[] = {
        {"exit(1), as Xlib's default error handler does", [] { std::exit(1); }, true},
        {"abort", [] { std::abort(); }, true},
        {"a segmentation fault", [] { raise(SIGSEGV); }, true},
        {"SIGKILL", [] { raise(SIGKILL); }, false},
    };
    for (const Ending& ending : endings) {
        int out[2], go[2];
        ASSERT_EQ(pipe(out), 0);
        ASSERT_EQ(pipe(go), 0);
        const pid_t test = fork();
        ASSERT_GE(test, 0);
        if (test == 0) {
            close(out[0]);
            close(go[1]);
            const pid_t parent = getpid();
            const pid_t shell = fork();
            if (shell == 0) {
                child_process_setup(parent);
                dup2(out[1], 1);
                execl("/bin/sh", "sh", "-c", "sleep 30 & echo $$ $!; wait", nullptr);
                _exit(127);
            }
            child_process_adopt(shell);
            close(out[1]);
            char c;
            if (read(go[0], &c, 1) != 1) _exit(2);
            ending.end();
            _exit(0);
        }
        close(out[1]);
        close(go[0]);
        std::string line;
        char c = 0;
        while (read(out[0], &c, 1) == 1 && c != '\n') line += c;
        close(out[0]);
        ASSERT_EQ(write(go[1], "!", 1), 1);
        close(go[1]);
        int shell = 0, sleeper = 0;
        std::istringstream(line) >> shell >> sleeper;
        int status = 0;
        ASSERT_EQ(waitpid(test, &status, 0), test);
        ASSERT_GT(shell, 0) << ending.name;
        for (int i = 0; i < 300 && !(process_ended(shell) && process_ended(sleeper)); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        EXPECT_TRUE(process_ended(shell)) << ending.name << ": the shell survived";
        if (ending.whole_group)
            EXPECT_TRUE(process_ended(sleeper)) << ending.name << ": its background sleep survived";
        else if (!process_ended(sleeper))
            kill(sleeper, SIGKILL);
    }
}

} // namespace
