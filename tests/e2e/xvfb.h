// A private X server for tests of the window: Xvfb on a free display number, stopped when the
// object goes (and killed with the test process however that ends); windows found by the pid of
// their program and keys sent through xdotool, screenshots read from the server.
#pragma once

#include "support/bounded_command.h"
#include "support/child_processes.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdint>
#include <fcntl.h>
#include <poll.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

// Sends WM_DELETE_WINDOW to the window (decimal id) on the display; false, with the reason, when
// it could not.
bool x_close_window(const std::string& display, const std::string& window, std::string& why);
// The window's pixels as XRGB, with its size; false, with the reason, when the window is not
// there (any more) or not shown.
bool x_window_image(const std::string& display, const std::string& window,
                    std::vector<uint32_t>& px, int& w, int& h, std::string& why);

class Xvfb {
  public:
    // The server picks a free display number itself and tells it through a pipe, so tests
    // running side by side never share one.
    explicit Xvfb(int width = 1024, int height = 768) {
        int fds[2];
        if (pipe(fds) != 0) return;
        std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
        const std::string program = find_program("Xvfb");
        const pid_t parent = getpid();
        pid_t pid = program.empty() ? -1 : fork();
        if (pid == 0) {
            child_process_setup(parent);
            close(fds[0]);
            const int null = open("/dev/null", O_WRONLY);
            if (null >= 0) dup2(null, 2);
            std::string fd = std::to_string(fds[1]);
            execl(program.c_str(), "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(),
                  "-nolisten", "tcp", "-noreset", static_cast<char*>(nullptr));
            _exit(127);
        }
        if (pid > 0) child_process_adopt(pid);
        close(fds[1]);
        // The display number, or nothing when the server has not told it within ten seconds.
        std::string number;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        for (char c = 0; pid > 0 && c != '\n';) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            pollfd p{fds[0], POLLIN, 0};
            if (left.count() <= 0 || poll(&p, 1, static_cast<int>(left.count())) <= 0 ||
                read(fds[0], &c, 1) != 1) {
                number.clear();
                break;
            }
            if (c != '\n') number += c;
        }
        close(fds[0]);
        if (pid > 0 && !number.empty()) {
            pid_ = pid;
            display_ = ":" + number;
        } else if (pid > 0) {
            stop(pid);
        }
    }
    ~Xvfb() {
        if (pid_ > 0) stop(pid_);
    }
    bool running() const { return pid_ > 0; }
    pid_t pid() const { return pid_; }
    const std::string& display() const { return display_; }

    // The id of a window of the process with the given pid (by _NET_WM_PID), of the given class
    // and title too when they are named, or empty: the window of a program the test started,
    // never another's (nor a helper window of the same program).
    std::string find_window_of(pid_t pid, const std::string& cls = "",
                               const std::string& title = "") const {
        // xdotool matches one pattern a search (--class and --name say against what): the
        // windows of the class, then the first of those that has the title too.
        auto search = [&](const char* field, const std::string& pattern) {
            return run({"xdotool", "search", "--all", "--pid", std::to_string(pid), field,
                        "^" + pattern + "$"})
                .out;
        };
        if (cls.empty() && title.empty()) return "";
        const std::string of_class = cls.empty() ? "" : search("--class", cls);
        const std::string titled = title.empty() ? of_class : search("--name", title);
        std::istringstream ids(titled);
        for (std::string id; std::getline(ids, id);)
            if (cls.empty() || ("\n" + of_class).find("\n" + id + "\n") != std::string::npos)
                return id;
        return "";
    }
    // The window's title in UTF-8 (_NET_WM_NAME), empty when it has none.
    std::string window_name(const std::string& window) const {
        const std::string out = run({"xprop", "-id", window, "_NET_WM_NAME"}).out;
        const auto from = out.find('"'), to = out.rfind('"');
        return from == std::string::npos || to <= from ? "" : out.substr(from + 1, to - from - 1);
    }
    // What xprop says of one of the window's properties.
    std::string window_property(const std::string& window, const std::string& name) const {
        return run({"xprop", "-id", window, name}).out;
    }
    // The window's pixels as XRGB, with its size; screenshot_error() says why one failed.
    bool screenshot(const std::string& window, std::vector<uint32_t>& px, int& w, int& h) const {
        screenshot_error_.clear();
        return x_window_image(display_, window, px, w, h, screenshot_error_);
    }
    const std::string& screenshot_error() const { return screenshot_error_; }
    // Asks the window to close as a window manager does (WM_DELETE_WINDOW); close_error() says
    // why it could not.
    bool close_window(const std::string& window) const {
        close_error_.clear();
        return x_close_window(display_, window, close_error_);
    }
    const std::string& close_error() const { return close_error_; }
    // xdotool with the arguments (separated by blanks); a failure fails the test.
    void xdotool(const std::string& args) const {
        std::vector<std::string> argv{"xdotool"};
        for (std::string& word : split_words(args)) argv.push_back(word);
        const CommandResult r = run(argv);
        EXPECT_EQ(r.status, 0) << command_text(argv) << ": " << r.err;
    }

  private:
    CommandResult run(const std::vector<std::string>& argv) const {
        Command c(argv);
        c.env = {"DISPLAY=" + display_};
        return run_command(c);
    }
    // Ends the server: asked first, killed when it has not gone within five seconds.
    static void stop(pid_t pid) { child_process_end(pid, SIGTERM, 5000); }

    pid_t pid_ = -1;
    std::string display_;
    mutable std::string screenshot_error_;
    mutable std::string close_error_;
};

// Skips the test unless Xvfb and xdotool are there and the server started.
#define REQUIRE_XVFB(x)                                                                            \
    do {                                                                                           \
        for (const char* tool : {"Xvfb", "xdotool"})                                               \
            if (!tool_exists(tool)) GTEST_SKIP() << tool << " is not installed";                   \
        if (!(x).running()) GTEST_SKIP() << "Xvfb did not start";                                  \
    } while (0)
