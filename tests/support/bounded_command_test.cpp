// The tests' runner of external programs: what a program writes and its exit code come back,
// and one that outlives its deadline is killed with everything it started and fails the test.
#include "support/bounded_command.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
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

} // namespace
