// xterm started by a test on a private X server, as Debian installs it (TERM=xterm, eight colours
// in its terminfo entry, no COLORTERM), with a scalable monospace font at a fixed size, bounded
// by timeout, in a process group of its own that is ended, with everything it started, when the
// object goes. Its window is found by its title. The geometry and font may be given instead.
#pragma once

#include "e2e/xvfb.h"
#include "support/child_processes.h"

#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

class XtermProcess {
  public:
    // 80×25 cells of DejaVu Sans Mono at 10 points, no border.
    static std::vector<std::string> default_options() {
        return {"-geometry", "80x25+0+0", "-fa", "DejaVu Sans Mono", "-fs", "10", "-b", "0"};
    }

    // Runs the shell command line in an xterm titled `title` with the options given, with HOME
    // and the further variables given.
    XtermProcess(const Xvfb& x, const std::filesystem::path& home, const std::string& title,
                 const std::string& command, const std::vector<std::string>& env_extra = {},
                 const std::vector<std::string>& options = default_options())
        : display_(x.display()), title_(title) {
        std::vector<std::string> env;
        for (char** e = environ; *e; ++e)
            if (std::strncmp(*e, "HOME=", 5) != 0 && std::strncmp(*e, "TERM=", 5) != 0)
                env.push_back(*e);
        env.push_back("DISPLAY=" + x.display());
        env.push_back("HOME=" + home.string());
        env.insert(env.end(), env_extra.begin(), env_extra.end());
        std::vector<std::string> args = {"timeout", "-k", "5", "120", "xterm", "-title", title};
        args.insert(args.end(), options.begin(), options.end());
        for (const char* a : {"-xrm", "XTerm*allowTitleOps: false", "-e", "sh", "-c"})
            args.push_back(a);
        args.push_back(command);
        std::vector<char*> envp, argv;
        for (std::string& s : env) envp.push_back(s.data());
        envp.push_back(nullptr);
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        const std::string log = (home / "xterm.log").string();
        const pid_t parent = getpid();
        pid_ = fork();
        if (pid_ == 0) {
            child_process_setup(parent);
            const int fd = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            const int null = ::open("/dev/null", O_RDONLY);
            if (fd < 0 || null < 0) _exit(126);
            dup2(null, 0);
            dup2(fd, 1);
            dup2(fd, 2);
            execvpe("timeout", argv.data(), envp.data());
            _exit(127);
        }
        child_process_adopt(pid_);
    }
    ~XtermProcess() { child_process_end(pid_, SIGTERM, 5000); }
    XtermProcess(const XtermProcess&) = delete;
    XtermProcess& operator=(const XtermProcess&) = delete;

    // The window's id, or empty when it has not opened.
    std::string window() const {
        Command c({"xdotool", "search", "--all", "--name", "^" + title_ + "$"});
        c.env = {"DISPLAY=" + display_};
        const CommandResult r = run_command(c);
        return r.out.substr(0, r.out.find('\n'));
    }

    // xterm's own pid (the child of the timeout), 0 until it has started.
    pid_t xterm_pid() const {
        std::ifstream in("/proc/" + std::to_string(pid_) + "/task/" + std::to_string(pid_) +
                         "/children");
        pid_t child = 0;
        in >> child;
        return child;
    }

  private:
    std::string display_, title_;
    pid_t pid_ = -1;
};
