// kitty started by a test on a private X server: the test's environment less what would steer
// kitty or the program inside it, with its own DISPLAY and HOME; a fixed font, window and no
// decorations, padding, blinking or bell; bounded by timeout, its output in a log beside HOME,
// in a process group of its own that is ended, with everything it started, when the object goes.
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

extern char** environ;

struct KittyLaunch {
    std::string title;
    std::vector<std::string> flags;   // further kitty flags (before the command)
    std::vector<std::string> options; // further -o settings (the window's size, ...)
    std::vector<std::string> drop;    // prefixes of the test's variables that kitty must not see
    std::vector<std::string> env;     // further variables
    std::vector<std::string> command; // what kitty runs
};

class KittyProcess {
  public:
    KittyProcess(const Xvfb& x, const std::filesystem::path& home, const KittyLaunch& k) {
        std::vector<std::string> drop = {"DISPLAY=", "TMUX", "HOME=", "XDG_"};
        drop.insert(drop.end(), k.drop.begin(), k.drop.end());
        std::vector<std::string> env;
        for (char** e = environ; *e; ++e) {
            bool kept = true;
            for (const std::string& d : drop) kept = kept && std::strncmp(*e, d.c_str(), d.size());
            if (kept) env.push_back(*e);
        }
        env.push_back("DISPLAY=" + x.display());
        env.push_back("HOME=" + home.string());
        env.push_back("LIBGL_ALWAYS_SOFTWARE=1");
        env.insert(env.end(), k.env.begin(), k.env.end());
        std::vector<std::string> args = {"timeout",  "-k",   "5",       "120",  "kitty",
                                         "--config", "NONE", "--title", k.title};
        args.insert(args.end(), k.flags.begin(), k.flags.end());
        std::vector<std::string> options = {
            "font_size=12",           "hide_window_decorations=yes", "remember_window_size=no",
            "window_padding_width=0", "cursor_blink_interval=0",     "enable_audio_bell=no"};
        options.insert(options.end(), k.options.begin(), k.options.end());
        for (const std::string& o : options) {
            args.push_back("-o");
            args.push_back(o);
        }
        args.insert(args.end(), k.command.begin(), k.command.end());
        std::vector<char*> envp, argv;
        for (std::string& s : env) envp.push_back(s.data());
        envp.push_back(nullptr);
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        const std::string log = (home / "kitty.log").string();
        const pid_t parent = getpid();
        pid_ = fork();
        if (pid_ == 0) {
            child_process_setup(parent);
            int fd = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            int null = ::open("/dev/null", O_RDONLY);
            if (fd < 0 || null < 0) _exit(126);
            dup2(null, 0);
            dup2(fd, 1);
            dup2(fd, 2);
            execvpe("timeout", argv.data(), envp.data());
            _exit(127);
        }
        child_process_adopt(pid_);
    }
    ~KittyProcess() { child_process_end(pid_, SIGTERM, 5000); }
    KittyProcess(const KittyProcess&) = delete;
    KittyProcess& operator=(const KittyProcess&) = delete;

    // kitty's own pid (the child of the timeout that bounds it), 0 until it has started.
    pid_t pid() const {
        std::ifstream in("/proc/" + std::to_string(pid_) + "/task/" + std::to_string(pid_) +
                         "/children");
        pid_t child = 0;
        in >> child;
        return child;
    }

  private:
    pid_t pid_ = -1;
};
