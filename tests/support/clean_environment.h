// The environment a test process starts its programs in: the variables by which the terminal,
// multiplexer or desktop the suite runs in would steer the program (inside tmux, GNU screen,
// kitty, an X session) and the program's own settings are removed from the test process itself
// before any test runs, so a program a test starts sees such a variable only where the test sets
// it, and the suite runs alike from a bare shell, a tmux pane, a screen window or kitty.
#pragma once

#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h> // environ
#include <vector>

namespace clean_environment_detail {

// Whole names, and prefixes ending in '_'.
constexpr const char* kOuterVariables[] = {
    // multiplexers
    "TMUX", "TMUX_PANE", "STY", "WINDOW",
    // what a terminal tells of itself
    "COLORTERM", "TERM_PROGRAM", "TERM_PROGRAM_VERSION", "TERMINFO", "WINDOWID", "VTE_VERSION",
    "KITTY_", "WEZTERM_", "KONSOLE_", "GNOME_TERMINAL_", "ALACRITTY_", "GHOSTTY_", "ITERM_",
    // the desktop: a window opens only where a test gives a display
    "DISPLAY", "WAYLAND_DISPLAY",
    // the program's own settings
    "LUMAROCK_PIXELS", "LUMAROCK_EXTENDED", "LUMAROCK_TITLE", "LUMAROCK_UTF8"};

inline bool outer(const std::string& name) {
    for (const char* v : kOuterVariables) {
        const std::size_t n = std::strlen(v);
        if (v[n - 1] == '_' ? name.compare(0, n, v) == 0 : name == v) return true;
    }
    return false;
}

inline bool clean() {
    std::vector<std::string> names;
    for (char** e = environ; *e; ++e) {
        const std::string name(*e, std::strcspn(*e, "="));
        if (outer(name)) names.push_back(name);
    }
    for (const std::string& name : names) unsetenv(name.c_str());
    return true;
}

} // namespace clean_environment_detail

// Done once in each test process, at its start (every header that starts a program includes this
// one).
inline const bool environment_cleaned = clean_environment_detail::clean();
