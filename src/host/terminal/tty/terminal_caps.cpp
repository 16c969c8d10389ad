// The terminal's capabilities from terminfo, TERM and the locale.
#include "host/terminal/tty/terminal_caps.h"

#include "host/terminal/tty/terminal_sequences.h"

#include <clocale>
#include <cstdlib>
#include <cstring>
#include <langinfo.h>
#include <locale.h>
#include <string_view>
#include <strings.h>

namespace {

// The terminal types that read every sequence the frontend writes (and ignore the ones they do
// not implement): the xterm family and the multiplexers and emulators that follow it.
bool xterm_family(std::string_view term) {
    static constexpr std::string_view kFamilies[] = {
        "xterm",   "tmux",  "screen", "rxvt", "kitty",   "foot",    "alacritty", "wezterm",
        "konsole", "gnome", "vte",    "st",   "contour", "ghostty", "mintty",    "iterm",
    };
    for (std::string_view f : kFamilies)
        if (term.substr(0, f.size()) == f && (term.size() == f.size() || term[f.size()] == '-'))
            return true;
    return false;
}

// The members of the family that keep a title stack: all but GNU screen, rxvt and st, which have
// none (a title set there stays after the program).
bool title_stack(std::string_view term) {
    for (std::string_view f : {"screen", "rxvt", "st"})
        if (term.substr(0, f.size()) == f && (term.size() == f.size() || term[f.size()] == '-'))
            return false;
    return true;
}

} // namespace

TerminalCaps decide_terminal_caps(const char* term, const TerminfoFacts& facts, bool utf8) {
    TerminalCaps c;
    c.utf8 = utf8;
    c.colours = facts.colours;
    if (term == nullptr || *term == '\0') {
        c.refusal = "the terminal's type is not known (TERM is not set)";
        return c;
    }
    const bool family = xterm_family(term);
    // No entry (or one of the generic kind, which the library does not hand out) is a
    // terminal that cannot be told where to put the cursor, unless it is of the xterm family.
    if ((!facts.found && !family) || (facts.found && !facts.cup)) {
        c.refusal = std::string("the terminal type \"") + term +
                    "\" cannot place the cursor (terminfo names no way to), and showing the "
                    "screen needs that; set TERM to the terminal's real type";
        return c;
    }
    if (!facts.smcup.empty() && !facts.rmcup.empty()) {
        c.alt_on = facts.smcup;
        c.alt_off = facts.rmcup;
    } else if (family) {
        c.alt_on = seq::kAltScreenOn;
        c.alt_off = seq::kAltScreenOff;
    }
    c.sync = family || facts.sync;
    c.keyboard_query = family;
    c.palette = family;
    c.clipboard = family || facts.clipboard;
    c.title_stack = family && title_stack(term);
    return c;
}

TitleUse choose_title(const char* setting, const TerminalCaps& caps, bool inside_tmux) {
    const std::string_view s = setting ? setting : "";
    if (s == "0" || !caps.refusal.empty()) return TitleUse::Off;
    if (caps.title_stack || (inside_tmux && caps.keyboard_query)) return TitleUse::Stacked;
    return s == "1" ? TitleUse::Unrestored : TitleUse::Off;
}

bool choose_utf8(const char* forced, const char* codeset) {
    if (forced && *forced) return std::strcmp(forced, "0") != 0;
    if (!codeset) return false;
    return !strcasecmp(codeset, "UTF-8") || !strcasecmp(codeset, "utf8");
}

bool output_is_utf8() {
    // The environment's character classification is looked up in a locale object of its own:
    // the process's locale stays "C" for everything else.
    std::string codeset;
    if (locale_t loc = newlocale(LC_CTYPE_MASK, "", static_cast<locale_t>(0))) {
        const char* cs = nl_langinfo_l(CODESET, loc);
        codeset = cs ? cs : "";
        freelocale(loc);
    }
    return choose_utf8(std::getenv("LUMAROCK_UTF8"), codeset.c_str());
}

TerminalCaps detect_terminal_caps() {
    static const TerminalCaps caps = [] {
        const char* term = std::getenv("TERM");
        return decide_terminal_caps(term, read_terminfo(term), output_is_utf8());
    }();
    return caps;
}
