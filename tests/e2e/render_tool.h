// lumarock-render run by tests: each test in a directory of its own, the tool started there with
// a deadline, and a started tool that the test ends (a signal mid-run) with its resource use.
#pragma once

#include "support/binaries.h"
#include "support/bounded_command.h"
#include "support/temp_tree.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace render_tool {

namespace fs = std::filesystem;

inline const std::string kTool = built_binary("lumarock-render");

// The tool started in the background, its output thrown away; ended (SIGKILL) with its process
// group when the object goes, whatever the test did.
class StartedTool {
  public:
    StartedTool(const fs::path& cwd, const std::vector<std::string>& args) {
        std::vector<std::string> all = {kTool};
        all.insert(all.end(), args.begin(), args.end());
        std::vector<char*> argv;
        for (std::string& a : all) argv.push_back(a.data());
        argv.push_back(nullptr);
        // fork, not posix_spawn: a child started with the parent's memory shared (vfork) counts
        // the parent's peak as its own, which would hide the tool's.
        const std::string where = cwd.string();
        pid_ = fork();
        if (pid_ == 0) {
            setpgid(0, 0);
            const int null = open("/dev/null", O_RDWR);
            if (null < 0 || dup2(null, 0) < 0 || dup2(null, 1) < 0 || dup2(null, 2) < 0 ||
                chdir(where.c_str()) != 0)
                _exit(126);
            execv(kTool.c_str(), argv.data());
            _exit(127);
        }
        if (pid_ > 0) setpgid(pid_, pid_);
    }
    ~StartedTool() {
        if (pid_ <= 0) return;
        kill(-pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
    StartedTool(const StartedTool&) = delete;
    StartedTool& operator=(const StartedTool&) = delete;

    bool started() const { return pid_ > 0; }
    void signal(int sig) const { kill(pid_, sig); }
    // Waits up to `seconds` for the tool to end: its wait status, or -1 when it has not ended.
    int wait(double seconds, rusage* usage = nullptr) {
        const auto deadline = std::chrono::steady_clock::now() +
                              std::chrono::milliseconds(static_cast<int64_t>(seconds * 1000));
        int status = 0;
        rusage ru{};
        while (std::chrono::steady_clock::now() < deadline) {
            if (wait4(pid_, &status, WNOHANG, &ru) == pid_) {
                pid_ = -1;
                if (usage) *usage = ru;
                return status;
            }
            usleep(2000);
        }
        return -1;
    }

  private:
    pid_t pid_ = -1;
};

struct RenderTool : ::testing::Test {
    TempTree tree;
    const fs::path& dir = tree.path;
    void SetUp() override { ASSERT_FALSE(dir.empty()); }

    fs::path write(const std::string& name, const std::string& bytes) {
        return tree.write(name, bytes);
    }
    // The tool run in the directory with the arguments (separated by blanks).
    CommandResult run(const std::string& args) { return run_args(split_words(args)); }
    CommandResult run_args(const std::vector<std::string>& args) {
        Command c({kTool});
        for (const std::string& a : args) c.argv.push_back(a);
        c.cwd = dir.string();
        c.seconds = 60;
        return run_command(c);
    }
};

} // namespace render_tool
