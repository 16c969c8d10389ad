// A private X server for tests of the window: Xvfb on a free display number, stopped when the
// object goes; and screenshots of a window through xdotool and ImageMagick.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

inline bool tool_exists(const char* name) {
    std::string cmd = std::string("command -v ") + name + " >/dev/null 2>&1";
    return std::system(cmd.c_str()) == 0;
}

// The standard output of a shell command.
inline std::string command_output(const std::string& cmd) {
    std::string out;
    if (FILE* p = popen(cmd.c_str(), "r")) {
        char buf[65536];
        size_t n;
        while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
        pclose(p);
    }
    return out;
}

// Sends WM_DELETE_WINDOW to the window (decimal id) on the display; false when it could not.
bool x_close_window(const std::string& display, const std::string& window);

class Xvfb {
  public:
    // The server picks a free display number itself and tells it through a pipe, so tests
    // running side by side never share one.
    explicit Xvfb(int width = 1024, int height = 768) {
        int fds[2];
        if (pipe(fds) != 0) return;
        std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
        pid_t pid = fork();
        if (pid == 0) {
            close(fds[0]);
            freopen("/dev/null", "w", stderr);
            std::string fd = std::to_string(fds[1]);
            execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(),
                   "-nolisten", "tcp", "-noreset", static_cast<char*>(nullptr));
            _exit(127);
        }
        close(fds[1]);
        std::string number;
        char c;
        while (pid > 0 && read(fds[0], &c, 1) == 1 && c != '\n') number += c;
        close(fds[0]);
        if (pid > 0 && !number.empty()) {
            pid_ = pid;
            display_ = ":" + number;
        } else if (pid > 0) {
            kill(pid, SIGTERM);
            waitpid(pid, nullptr, 0);
        }
    }
    ~Xvfb() {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
    }
    bool running() const { return pid_ > 0; }
    pid_t pid() const { return pid_; }
    const std::string& display() const { return display_; }
    std::string env() const { return "DISPLAY=" + display_ + " "; }

    // The id of the window with the given title, or one that goes on from it after a space
    // (the program's title names where it is), or empty.
    std::string find_window(const std::string& title) const {
        std::string out =
            command_output(env() + "xdotool search --name '^" + title + "( |$)' 2>/dev/null");
        auto nl = out.find('\n');
        return nl == std::string::npos ? out : out.substr(0, nl);
    }
    // The window's title in UTF-8 (_NET_WM_NAME), empty when it has none.
    std::string window_name(const std::string& window) const {
        const std::string out =
            command_output(env() + "timeout 10 xprop -id " + window + " _NET_WM_NAME 2>/dev/null");
        const auto from = out.find('"'), to = out.rfind('"');
        return from == std::string::npos || to <= from ? "" : out.substr(from + 1, to - from - 1);
    }
    // The window's pixels as XRGB, with its size.
    bool screenshot(const std::string& window, std::vector<uint32_t>& px, int& w, int& h) const {
        std::string geo = command_output(env() + "xwininfo -id " + window + " 2>/dev/null");
        auto field = [&](const char* name) {
            auto at = geo.find(name);
            return at == std::string::npos ? -1 : std::atoi(geo.c_str() + at + std::strlen(name));
        };
        w = field("Width: ");
        h = field("Height: ");
        if (w <= 0 || h <= 0) return false;
        std::string rgb =
            command_output(env() + "import -window " + window + " -depth 8 rgb:- 2>/dev/null");
        if (rgb.size() != static_cast<size_t>(w) * static_cast<size_t>(h) * 3) return false;
        px.resize(static_cast<size_t>(w) * static_cast<size_t>(h));
        for (size_t i = 0; i < px.size(); ++i)
            px[i] = uint32_t(uint8_t(rgb[i * 3])) << 16 | uint32_t(uint8_t(rgb[i * 3 + 1])) << 8 |
                    uint8_t(rgb[i * 3 + 2]);
        return true;
    }
    // Asks the window to close as a window manager does (WM_DELETE_WINDOW).
    bool close_window(const std::string& window) const { return x_close_window(display_, window); }
    void xdotool(const std::string& args) const {
        std::string cmd = env() + "xdotool " + args + " >/dev/null 2>&1";
        EXPECT_EQ(std::system(cmd.c_str()), 0) << cmd;
    }

  private:
    pid_t pid_ = -1;
    std::string display_;
};

// Skips the test unless Xvfb and the screenshot tools are there and the server started.
#define REQUIRE_XVFB(x)                                                                            \
    do {                                                                                           \
        for (const char* tool : {"Xvfb", "xdotool", "xwininfo", "import"})                         \
            if (!tool_exists(tool)) GTEST_SKIP() << tool << " is not installed";                   \
        if (!(x).running()) GTEST_SKIP() << "Xvfb did not start";                                  \
    } while (0)
