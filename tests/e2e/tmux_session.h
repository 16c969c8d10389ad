// A program run in a real terminal for end-to-end tests: tmux on a private socket runs a command
// in a directory; keys are sent, the pane is read, the exit code and the terminal's settings
// before and after are kept in files, and the server is killed at the end. Every tmux command
// has a deadline (a failure of one fails the test). With job control the pane holds an
// interactive shell and the command is typed at its prompt, so that the program can be stopped
// (Ctrl-Z) and brought back with fg.
#pragma once

#include "support/binaries.h"
#include "support/bounded_command.h"
#include "support/child_processes.h"
#include "support/temp_tree.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

class TmuxSession {
  public:
    // What runs the command: a script, or an interactive shell with job control at whose prompt
    // the command is typed (to run in the foreground, or in the background with "&", or in the
    // foreground under a shell script that waits for it rather than exec it).
    enum class Shell { Script, Interactive, InteractiveInBackground, InteractiveWrapped };
    // The title the pane has before the command starts.
    static constexpr const char* kShellTitle = "lumarock-e2e-shell";

    // Runs command (a shell command line) in dir, in a terminal of cols × rows.
    TmuxSession(const std::string& command, const std::filesystem::path& dir, int cols = 80,
                int rows = 25, Shell shell = Shell::Script) {
        static std::atomic<int> counter{0};
        socket_ = "lumarock-e2e-" + std::to_string(getpid()) + "-" + std::to_string(counter++);
        files_ = std::filesystem::temp_directory_path() / socket_;
        std::filesystem::create_directories(files_);
        // The pane's terminal is UTF-8 (tmux -u): its locale says so too. Its title is known,
        // and signals that dump core leave no core file behind.
        const std::string start =
            "ulimit -c 0\nexport LC_ALL=C.UTF-8\nprintf '\\033]0;%s\\033\\\\' " +
            std::string(kShellTitle) + "\nstty -a > '" + file("stty.before") + "'\n";
        std::string pane;
        if (shell == Shell::Script) {
            std::ofstream script(files_ / "run.sh");
            // The command runs in the foreground of the pane; the shell around it keeps the pane
            // open afterwards so that its state can still be read.
            script << start << "sh -c 'echo $$ > \"" << file("pid") << "\"; exec " << command
                   << "'\n"
                   << "echo $? > '" << file("exit.tmp") << "'\n"
                   << "stty -a > '" << file("stty.after") << "'\n"
                   << "mv '" << file("exit.tmp") << "' '" << file("exit") << "'\n"
                   << "exec sleep 3600\n";
            pane = "sh '" + file("run.sh") + "'";
        } else {
            // The interactive shell records the command's end at the first prompt after it at
            // which the command is no longer a job (not while it is stopped).
            std::ofstream rc(files_ / "run.rc");
            rc << start << "PS1='$ '\n"
               << "PROMPT_COMMAND='s=$?; if [ -f \"" << file("pid")
               << "\" ] && [ -z \"$(jobs -p)\" ]"
               << " && [ ! -f \"" << file("exit") << "\" ]; then stty -a > \"" << file("stty.after")
               << "\"; echo $s > \"" << file("exit.tmp") << "\"; mv \"" << file("exit.tmp")
               << "\" \"" << file("exit") << "\"; fi'\n";
            std::ofstream cmd(files_ / "cmd.sh");
            cmd << "echo $$ > '" << file("pid") << "'\n"
                << (shell == Shell::InteractiveWrapped ? "" : "exec ") << command << "\n";
            pane = "bash --noprofile --rcfile '" + file("run.rc") + "' -i";
        }
        started_ = tmux({"-u", "-f", "/dev/null", "new-session", "-d", "-x", std::to_string(cols),
                         "-y", std::to_string(rows), "-c", dir.string(), pane})
                       .ok();
        // The server leaves the test's process group as a daemon: its pid is kept to be killed
        // (and its panes with it) should the test process end before the destructor runs.
        if (started_) server_ = std::atoi(format("#{pid}").c_str());
        child_process_adopt(server_);
        if (started_ && shell != Shell::Script) {
            started_ = wait_for_text("$"); // the prompt (the pane drops its trailing space)
            if (started_)
                type_line("sh " + file("cmd.sh") +
                          (shell == Shell::InteractiveInBackground ? " &" : ""));
        }
    }
    ~TmuxSession() {
        run_command({{"tmux", "-L", socket_, "kill-server"}});
        child_process_forget(server_);
        std::error_code ec;
        std::filesystem::remove_all(files_, ec);
    }
    TmuxSession(const TmuxSession&) = delete;
    TmuxSession& operator=(const TmuxSession&) = delete;

    bool started() const { return started_; }

    // Keys by tmux name (Escape, Enter, Down, PageDown, C-c, ...), separated by blanks.
    void send_keys(const std::string& keys) {
        std::vector<std::string> args{"send-keys", "-t", "0"};
        for (std::string& key : split_words(keys)) args.push_back(key);
        tmux(args);
    }
    // Literal text.
    void send_text(const std::string& text) { tmux({"send-keys", "-t", "0", "-l", text}); }
    // A line typed at the shell's prompt (job control only).
    void type_line(const std::string& line) {
        send_text(line);
        send_keys("Enter");
    }
    // A key held as a terminal without key releases sends it: once, then after delay_ms again
    // every period_ms, for hold_ms from the first.
    void hold_key(const std::string& key, int hold_ms, int delay_ms = 500, int period_ms = 33) {
        const auto t0 = std::chrono::steady_clock::now();
        send_keys(key);
        for (int at = delay_ms; at <= hold_ms; at += period_ms) {
            std::this_thread::sleep_until(t0 + std::chrono::milliseconds(at));
            send_keys(key);
        }
    }
    // Raw bytes, written as hex pairs separated by spaces ("1b 5b 41").
    void send_hex(const std::string& hex) {
        std::vector<std::string> args{"send-keys", "-t", "0", "-H"};
        for (std::string& pair : split_words(hex)) args.push_back(pair);
        tmux(args);
    }
    // A file's bytes pasted into the pane as they are (no line ends translated).
    void paste_file(const std::filesystem::path& p) {
        tmux({"load-buffer", p.string()});
        tmux({"paste-buffer", "-r", "-t", "0"});
    }
    // Copies every byte that the pane's program writes to the terminal into a file, from now on.
    void pipe_output(const std::filesystem::path& to) {
        tmux({"pipe-pane", "-O", "-t", "0", "cat > '" + to.string() + "'"});
    }
    void resize(int cols, int rows) {
        tmux({"resize-window", "-t", "0", "-x", std::to_string(cols), "-y", std::to_string(rows)});
    }

    // A server option (set-clipboard, ...), and the newest paste buffer's text.
    void set_server_option(const std::string& name, const std::string& value) {
        tmux({"set-option", "-s", name, value});
    }
    std::string show_buffer() {
        std::vector<std::string> argv{"tmux", "-L", socket_, "show-buffer"};
        return run_command(argv).out; // none yet: empty
    }

    // The pane's text, with colour sequences when asked.
    std::string capture(bool colours = false) {
        std::vector<std::string> args{"capture-pane", "-p", "-t", "0"};
        if (colours) args.push_back("-e");
        return tmux(args).out;
    }
    // A tmux format for the pane, e.g. "#{alternate_on}" or "#{cursor_flag}".
    std::string format(const std::string& f) {
        std::string s = tmux({"display-message", "-p", "-t", "0", f}).out;
        while (!s.empty() && (s.back() == '\n' || s.back() == '\r')) s.pop_back();
        return s;
    }

    // Polls until the condition holds or the time is up.
    static bool wait_until(const std::function<bool()>& condition, int timeout_ms = 10000,
                           int interval_ms = 10) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
        while (std::chrono::steady_clock::now() < end) {
            if (condition()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(interval_ms));
        }
        return condition();
    }
    bool wait_for_text(const std::string& text, int timeout_ms = 10000) {
        return wait_until([&] { return capture().find(text) != std::string::npos; }, timeout_ms);
    }

    // The command's exit code once it has ended, waiting up to the timeout.
    std::optional<int> wait_exit(int timeout_ms = 10000) {
        std::optional<int> code;
        wait_until(
            [&] {
                std::ifstream in(files_ / "exit");
                int v;
                if (in >> v) code = v;
                return code.has_value();
            },
            timeout_ms, 20);
        return code;
    }
    // The process id of the command while it runs (0 until it has started).
    int pid() {
        std::ifstream in(files_ / "pid");
        int v = 0;
        in >> v;
        return v;
    }
    // `stty -a` in the pane before the command and after it.
    std::string stty_before() { return read_file(files_ / "stty.before"); }
    std::string stty_after() { return read_file(files_ / "stty.after"); }
    // The terminal is as it was: the normal screen, the cursor shown, the shell's title, the
    // same settings (the size aside, which a test may have changed).
    bool restored() {
        const std::string before = without_size(stty_before());
        return format("#{alternate_on}") == "0" && format("#{cursor_flag}") == "1" &&
               format("#{pane_title}") == kShellTitle && !before.empty() &&
               before == without_size(stty_after());
    }
    static std::string without_size(std::string stty) {
        const auto from = stty.find("rows "), to = stty.find("columns ");
        const auto end = to == std::string::npos ? to : stty.find(';', to);
        if (from != std::string::npos && end != std::string::npos) stty.erase(from, end + 1 - from);
        return stty;
    }

  private:
    std::string file(const char* name) const { return (files_ / name).string(); }
    // One tmux command on the session's server; a failure of it fails the test.
    CommandResult tmux(const std::vector<std::string>& args) {
        std::vector<std::string> argv{"tmux", "-L", socket_};
        argv.insert(argv.end(), args.begin(), args.end());
        CommandResult r = run_command(argv);
        EXPECT_EQ(r.status, 0) << command_text(argv) << ": " << r.err;
        return r;
    }

    std::string socket_;
    std::filesystem::path files_;
    bool started_ = false;
    pid_t server_ = 0;
};

// A command that waits in the pane until released, so that everything it writes to the
// terminal is recorded from its first byte.
class GatedRun {
  public:
    GatedRun(const std::string& command, const std::filesystem::path& dir)
        : gate_(dir / ".gate"), script_(dir / ".run.sh") {
        std::ofstream(script_) << "n=0; while [ ! -e '" << gate_.string()
                               << "' ] && [ $n -lt 200 ]; do sleep 0.05; n=$((n+1)); done\n"
                               << "exec " << command << "\n";
        session_.emplace("sh '" + script_.string() + "'", dir);
    }
    TmuxSession& session() { return *session_; }
    // Starts the command, its terminal output copied to `to`.
    void release(const std::filesystem::path& to) {
        copy_ = to;
        // The pane's own start (its title) is written before the copy begins.
        TmuxSession::wait_until(
            [&] { return session_->format("#{pane_title}") == TmuxSession::kShellTitle; }, 5000);
        session_->pipe_output(to);
        std::ofstream(gate_) << "";
    }
    // What the command wrote, once the copy has caught up with its end.
    std::string written() const {
        std::uintmax_t last = UINTMAX_MAX;
        TmuxSession::wait_until(
            [&] {
                std::error_code ec;
                const std::uintmax_t now = std::filesystem::file_size(copy_, ec);
                const bool steady = now == last;
                last = now;
                return steady;
            },
            3000, 100);
        return read_file(copy_);
    }

  private:
    std::filesystem::path gate_, script_, copy_;
    std::optional<TmuxSession> session_;
};

// The lumarock binary as the terminal shows it: with no display named, it cannot choose the window.
inline std::string lumarock_in_terminal() {
    return "env -u DISPLAY -u WAYLAND_DISPLAY " + built_binary("lumarock");
}

// A pane captured with its colours, as it looks: each glyph with the colours it shows, so that
// two captures compare equal when they look the same. A blank shows only its background and the
// full block only its foreground; the colour of a cell that it does not show is left out. Blanks
// at the end of a line are left out too, as tmux leaves them out of some lines and not others.
inline std::string visible_cells(const std::string& coloured) {
    std::string out, fg, bg;
    std::size_t line_end = 0; // where the line's blanks at its end begin in out
    for (std::size_t i = 0; i < coloured.size();) {
        if (coloured.compare(i, 2, "\x1b[") == 0) {
            const std::size_t end = coloured.find('m', i);
            if (end == std::string::npos) break;
            std::stringstream params(coloured.substr(i + 2, end - i - 2));
            std::vector<std::string> p;
            for (std::string part; std::getline(params, part, ';');) p.push_back(part);
            if (p.empty()) p.push_back("0");
            for (std::size_t k = 0; k < p.size(); ++k) {
                const std::string& v = p[k];
                if (v == "0" || v.empty()) {
                    fg.clear();
                    bg.clear();
                } else if ((v == "38" || v == "48") && k + 1 < p.size()) {
                    const std::size_t n = p[k + 1] == "2" ? 4 : 2;
                    std::string colour;
                    for (std::size_t j = k + 1; j <= k + n && j < p.size(); ++j)
                        colour += p[j] + ":";
                    (v == "38" ? fg : bg) = colour;
                    k += n;
                } else if (v == "39") {
                    fg.clear();
                } else if (v == "49") {
                    bg.clear();
                } else {
                    const int n = std::atoi(v.c_str());
                    if ((n >= 30 && n <= 37) || (n >= 90 && n <= 97)) fg = v;
                    if ((n >= 40 && n <= 47) || (n >= 100 && n <= 107)) bg = v;
                }
            }
            i = end + 1;
            continue;
        }
        const unsigned char c = static_cast<unsigned char>(coloured[i]);
        const std::size_t n = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
        const std::string glyph = coloured.substr(i, n);
        i += n;
        if (glyph == "\n") {
            out.resize(line_end);
            out += glyph;
            line_end = out.size();
            continue;
        }
        const bool blank = glyph == " " || glyph == "\u00a0", full = glyph == "\u2588";
        out += glyph + "{" + (blank ? std::string() : fg) + "/" + (full ? std::string() : bg) + "}";
        if (!blank) line_end = out.size();
    }
    out.resize(line_end);
    return out;
}

// The pane's cells (visible_cells) once they have stopped changing: two captures in a row, a
// tenth of a second apart, the same (the last capture after ten seconds without that).
inline std::string steady_cells(TmuxSession& t) {
    std::string last = visible_cells(t.capture(true));
    TmuxSession::wait_until(
        [&] {
            const std::string now = visible_cells(t.capture(true));
            const bool same = now == last;
            last = now;
            return same;
        },
        10000, 100);
    return last;
}

// The lines of a captured pane.
inline std::vector<std::string> pane_lines(const std::string& text) {
    std::vector<std::string> out;
    std::stringstream ss(text);
    for (std::string line; std::getline(ss, line);) out.push_back(line);
    return out;
}
