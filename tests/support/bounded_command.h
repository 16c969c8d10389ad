// External programs run by tests and benchmarks, each with a deadline: started directly (no
// shell), in a process group of its own that is killed when the time is up, which is reported as
// a test failure ("timed out: <command>"), so that a stuck tool can never hang a test.
#pragma once

#include "support/child_processes.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>
#include <vector>

extern char** environ;

struct Command {
    Command(std::vector<std::string> args) : argv(std::move(args)) {}
    std::vector<std::string> argv; // argv[0] is looked up on PATH unless it holds a slash
    double seconds = 10;           // the deadline, from the start
    std::string cwd;               // empty: the caller's own
    std::string stdin_path = "/dev/null";
    std::string stdout_path;      // empty: kept in the result
    std::string stderr_path;      // empty: kept in the result
    std::vector<std::string> env; // "NAME=value" set, "NAME" alone removed
};

struct CommandResult {
    int status = -1; // the exit code; 128 + the signal that ended it; -1 when it never ran
    bool timed_out = false;
    std::string out, err;
    bool ok() const { return status == 0; }
};

inline std::string command_text(const std::vector<std::string>& argv) {
    std::string s;
    for (const std::string& a : argv) s += (s.empty() ? "" : " ") + a;
    return s;
}

// The words of a text separated by blanks, as arguments.
inline std::vector<std::string> split_words(const std::string& text) {
    std::vector<std::string> words;
    std::istringstream in(text);
    for (std::string word; in >> word;) words.push_back(word);
    return words;
}

// The program's path as PATH finds it (absolute entries only), or empty.
inline std::string find_program(const std::string& name) {
    if (name.find('/') != std::string::npos) return access(name.c_str(), X_OK) == 0 ? name : "";
    const char* path = std::getenv("PATH");
    std::string dirs = path ? path : "/usr/bin:/bin";
    for (std::size_t from = 0; from <= dirs.size();) {
        std::size_t to = dirs.find(':', from);
        if (to == std::string::npos) to = dirs.size();
        const std::string dir = dirs.substr(from, to - from);
        from = to + 1;
        if (dir.empty() || dir[0] != '/') continue;
        const std::string candidate = dir + "/" + name;
        struct stat st {};
        if (stat(candidate.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
            access(candidate.c_str(), X_OK) == 0)
            return candidate;
    }
    return "";
}

inline bool tool_exists(const std::string& name) {
    return !find_program(name).empty();
}

namespace bounded_command_detail {

inline std::vector<std::string> environment(const std::vector<std::string>& changes) {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) env.push_back(*e);
    for (const std::string& change : changes) {
        const std::string name = change.substr(0, change.find('='));
        std::erase_if(env, [&](const std::string& v) {
            return v.compare(0, name.size() + 1, name + "=") == 0;
        });
        if (change.find('=') != std::string::npos) env.push_back(change);
    }
    return env;
}

inline std::vector<char*> pointers(std::vector<std::string>& strings) {
    std::vector<char*> p;
    for (std::string& s : strings) p.push_back(s.data());
    p.push_back(nullptr);
    return p;
}

// In the child between fork and exec: only calls that are safe there.
[[noreturn]] inline void start_child(const Command& c, const char* program, char** argv,
                                     char** envp, int out_fd, int err_fd, pid_t parent) {
    child_process_setup(parent);
    int in = open(c.stdin_path.c_str(), O_RDONLY);
    if (in < 0 || dup2(in, 0) < 0) _exit(126);
    int out =
        out_fd >= 0 ? out_fd : open(c.stdout_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    int err =
        err_fd >= 0 ? err_fd : open(c.stderr_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (out < 0 || err < 0 || dup2(out, 1) < 0 || dup2(err, 2) < 0) _exit(126);
    if (!c.cwd.empty() && chdir(c.cwd.c_str()) != 0) _exit(126);
    execve(program, argv, envp);
    _exit(127);
}

} // namespace bounded_command_detail

// Runs the command to its end or its deadline. A timeout kills its process group and fails the
// current test; a program that is not found gives status 127.
inline CommandResult run_command(const Command& c) {
    namespace d = bounded_command_detail;
    CommandResult r;
    if (c.argv.empty()) return r;
    const std::string program = find_program(c.argv[0]);
    if (program.empty()) {
        r.status = 127;
        r.err = c.argv[0] + ": not found";
        return r;
    }
    // Everything the child needs is made before the fork.
    std::vector<std::string> args = c.argv, env = d::environment(c.env);
    std::vector<char*> argv = d::pointers(args), envp = d::pointers(env);
    int out_pipe[2] = {-1, -1}, err_pipe[2] = {-1, -1};
    if ((c.stdout_path.empty() && pipe2(out_pipe, O_CLOEXEC) != 0) ||
        (c.stderr_path.empty() && pipe2(err_pipe, O_CLOEXEC) != 0)) {
        for (int fd : {out_pipe[0], out_pipe[1], err_pipe[0], err_pipe[1]})
            if (fd >= 0) close(fd);
        return r;
    }
    const auto deadline = std::chrono::steady_clock::now() +
                          std::chrono::milliseconds(static_cast<int64_t>(c.seconds * 1000));
    const pid_t parent = getpid();
    const pid_t pid = fork();
    if (pid == 0)
        d::start_child(c, program.c_str(), argv.data(), envp.data(), out_pipe[1], err_pipe[1],
                       parent);
    if (pid > 0) {
        setpgid(pid, pid);
        child_process_adopt(pid);
    }
    for (int fd : {out_pipe[1], err_pipe[1]})
        if (fd >= 0) close(fd);
    if (pid < 0) {
        for (int fd : {out_pipe[0], err_pipe[0]})
            if (fd >= 0) close(fd);
        return r;
    }

    struct Stream {
        int fd;
        std::string* to;
    } streams[2] = {{out_pipe[0], &r.out}, {err_pipe[0], &r.err}};
    auto drain = [&](Stream& s) {
        char buf[65536];
        const ssize_t n = read(s.fd, buf, sizeof buf);
        if (n > 0) {
            s.to->append(buf, static_cast<std::size_t>(n));
        } else if (n == 0 || errno != EINTR) {
            close(s.fd);
            s.fd = -1;
        }
    };
    int status = 0;
    bool exited = false;
    while (!exited) {
        pollfd fds[2];
        int n = 0;
        for (Stream& s : streams)
            if (s.fd >= 0) fds[n++] = {s.fd, POLLIN, 0};
        if (std::chrono::steady_clock::now() >= deadline) break;
        if (n > 0 && poll(fds, n, 20) > 0) {
            for (Stream& s : streams)
                for (int i = 0; i < n; ++i)
                    if (s.fd == fds[i].fd && fds[i].revents) drain(s);
        } else if (n == 0) {
            usleep(5000);
        }
        exited = child_process_ended(pid);
    }
    // Whatever of its group is left (all of it, when it did not end in time) goes with it.
    status = child_process_end(pid);
    if (!exited) {
        r.timed_out = true;
        ADD_FAILURE() << "timed out: " << command_text(c.argv) << " (deadline "
                      << static_cast<int64_t>(c.seconds * 1000) << " ms)";
    }
    // What the program wrote before it ended; a descendant that still holds the pipe open is
    // not waited for.
    for (Stream& s : streams) {
        if (s.fd < 0) continue;
        fcntl(s.fd, F_SETFL, O_NONBLOCK);
        while (s.fd >= 0) drain(s);
    }
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return r;
}
