// What the terminal can do and what it may be sent without harm: from TERM, its terminfo entry
// (read through the terminfo library, no program started) and the locale's character set.
#pragma once

#include "host/terminal/tty/terminfo.h"

#include <string>

struct TerminalCaps {
    std::string refusal;         // non-empty: the screen cannot be shown here, and why
    std::string alt_on, alt_off; // empty: there is no alternate screen
    bool sync = false;           // synchronized updates
    bool keyboard_query = false; // the kitty keyboard protocol may be asked for
    bool title_stack = false;    // the title can be pushed and popped back (XTWINOPS 22/23)
    bool palette = false;        // its colours can be told (OSC 4) and given back (OSC 104)
    bool clipboard = false;      // it takes text for the clipboard (OSC 52)
    bool utf8 = true;            // glyphs in UTF-8; otherwise plain ASCII
    int colours = -1;            // from terminfo, -1 when unknown
};

// Decides from TERM (null when unset), its terminfo entry and whether text goes out in UTF-8.
// A terminal of the xterm family (xterm, tmux, screen, kitty, foot, ...) takes every sequence
// the frontend writes, entry or none; any other gets what its entry names.
TerminalCaps decide_terminal_caps(const char* term, const TerminfoFacts& facts, bool utf8);

// Whether the terminal is written in UTF-8: LUMAROCK_UTF8=1 or 0 decides when set; otherwise the
// character set of the locale (LC_ALL, LC_CTYPE, LANG). Leaves the process's locale as it was.
bool output_is_utf8();
// The same decision from its parts, for tests: forced is $LUMAROCK_UTF8 (null when unset),
// codeset the locale's character set.
bool choose_utf8(const char* forced, const char* codeset);

// Whether the program's title is set: with a title stack it is pushed first and popped on the
// way out; a terminal without one would keep it after the program, so it is set there only where
// the user asks (LUMAROCK_TITLE=1; 0 never sets it). setting is $LUMAROCK_TITLE, null when unset;
// tmux keeps a stack whatever TERM it gives (screen among them).
enum class TitleUse { Off, Stacked, Unrestored };
TitleUse choose_title(const char* setting, const TerminalCaps& caps, bool inside_tmux);

// All of it for this process's terminal.
TerminalCaps detect_terminal_caps();
