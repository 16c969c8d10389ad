// The question to the terminal, its replies picked out of the input, and the wait for them.
#include "frontend/terminal/tty/terminal_probe.h"

#include "frontend/terminal/pixels/kitty_graphics.h"

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace {

// The numbers of a CSI reply's parameters "a;b;c".
int parameters(std::string_view s, int* v, int max) {
    int n = 0;
    long cur = -1;
    for (char c : s) {
        if (c >= '0' && c <= '9') {
            cur = (cur < 0 ? 0 : cur) * 10 + (c - '0');
            if (cur > 100000) cur = 100000;
        } else if (c == ';') {
            if (n < max) v[n] = static_cast<int>(cur < 0 ? 0 : cur);
            ++n;
            cur = -1;
        } else {
            return -1;
        }
    }
    if (n < max) v[n] = static_cast<int>(cur < 0 ? 0 : cur);
    return n + 1;
}

// Takes a reply that begins at s[0] == ESC: its length when it is one of ours (and notes it),
// 0 when the bytes are something else, -1 when more bytes are needed to tell.
long take_reply(std::string_view s, TerminalAnswers& a) {
    if (s.size() < 2) return -1;
    if (s[1] == '_') { // APC: ours begin with G and end with ST
        if (s.size() < 3) return -1;
        if (s[2] != 'G') return 0;
        const std::size_t end = s.find("\x1b\\", 3);
        if (end == std::string_view::npos) return s.size() > 512 ? 0 : -1;
        const std::string_view body = s.substr(3, end - 3);
        const std::size_t semi = body.find(';');
        if (semi != std::string_view::npos && body.substr(0, semi).find("i=31") == 0 &&
            body.substr(semi + 1) == "OK")
            a.graphics = true;
        return static_cast<long>(end + 2);
    }
    if (s[1] != '[') return 0;
    std::size_t i = 2;
    while (i < s.size() && static_cast<unsigned char>(s[i]) >= 0x20 &&
           static_cast<unsigned char>(s[i]) < 0x40)
        ++i;
    if (i == s.size()) return s.size() > 64 ? 0 : -1;
    const char final = s[i];
    const std::string_view params = s.substr(2, i - 2);
    if (final == 'c' && !params.empty() && params[0] == '?') {
        a.attributes = true;
        return static_cast<long>(i + 1);
    }
    if (final == 't') {
        int v[3] = {0, 0, 0};
        if (parameters(params, v, 3) == 3 && (v[0] == 6 || v[0] == 4)) {
            (v[0] == 6 ? a.cell_height : a.text_height) = v[1];
            (v[0] == 6 ? a.cell_width : a.text_width) = v[2];
            return static_cast<long>(i + 1);
        }
    }
    return 0;
}

} // namespace

std::string probe_question(bool ask_graphics) {
    std::string q = ask_graphics ? kKittyQuery : "";
    return q + "\x1b[16t\x1b[14t\x1b[c";
}

void probe_feed(ProbeParser& p, std::string_view bytes, std::string& rest) {
    p.pending.append(bytes);
    std::size_t at = 0;
    const std::string_view s = p.pending;
    while (at < s.size()) {
        const std::size_t esc = s.find('\x1b', at);
        if (esc == std::string_view::npos) {
            rest.append(s.substr(at));
            at = s.size();
            break;
        }
        rest.append(s.substr(at, esc - at));
        const long n = take_reply(s.substr(esc), p.answers);
        if (n < 0) { // wait for the rest
            at = esc;
            break;
        }
        if (n == 0) { // not ours: the Escape goes on to the keys, and what follows it
            rest += '\x1b';
            at = esc + 1;
        } else {
            at = esc + static_cast<std::size_t>(n);
        }
    }
    p.pending.erase(0, at);
}

void probe_finish(ProbeParser& p, std::string& rest) {
    rest += p.pending;
    p.pending.clear();
}

TerminalAnswers probe_terminal(bool ask_graphics, int timeout_ms, std::string& rest) {
    ProbeParser p;
    const std::string q = probe_question(ask_graphics);
    std::size_t done = 0;
    while (done < q.size()) {
        const ssize_t n = write(STDOUT_FILENO, q.data() + done, q.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return p.answers;
        done += static_cast<std::size_t>(n);
    }
    using Clock = std::chrono::steady_clock;
    const auto until = Clock::now() + std::chrono::milliseconds(timeout_ms);
    while (!p.answers.attributes) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now()).count();
        if (left <= 0) break;
        pollfd fd{STDIN_FILENO, POLLIN, 0};
        const int ready = poll(&fd, 1, static_cast<int>(left));
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0 || !(fd.revents & POLLIN)) break;
        char buf[1024];
        const ssize_t n = read(STDIN_FILENO, buf, sizeof buf);
        if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        if (n <= 0) break;
        probe_feed(p, std::string_view(buf, static_cast<std::size_t>(n)), rest);
    }
    probe_finish(p, rest);
    return p.answers;
}

bool tty_pixel_size(int& width, int& height) {
    winsize ws{};
    if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &ws) != 0 || ws.ws_xpixel == 0 || ws.ws_ypixel == 0)
        return false;
    width = ws.ws_xpixel;
    height = ws.ws_ypixel;
    return true;
}
