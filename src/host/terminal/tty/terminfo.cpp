// Reading a terminfo entry through the library.
#include "host/terminal/tty/terminfo.h"

#include <unistd.h>

// The library's header defines a macro for each long capability name (cursor_address, lines,
// ...): nothing in this file names anything like one.
#include <term.h>

namespace {

std::string string_capability(const char* name) {
    const char* s = tigetstr(name);
    if (s == nullptr || s == reinterpret_cast<const char*>(-1)) return {};
    return s;
}

} // namespace

TerminfoFacts read_terminfo(const char* term) {
    TerminfoFacts f;
    if (term == nullptr || *term == '\0') return f;
    int err = 0;
    // The file descriptor only serves the library's size query; no output goes to it.
    if (setupterm(const_cast<char*>(term), STDOUT_FILENO, &err) != 0 || err != 1) return f;
    f.found = true;
    f.cup = !string_capability("cup").empty();
    f.smcup = string_capability("smcup");
    f.rmcup = string_capability("rmcup");
    const int n = tigetnum(const_cast<char*>("colors"));
    f.colours = n >= 0 ? n : -1;
    f.sync = !string_capability("Sync").empty();
    f.clipboard = !string_capability("Ms").empty();
    del_curterm(cur_term);
    return f;
}
