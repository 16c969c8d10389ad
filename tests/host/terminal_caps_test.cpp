// What the terminal frontend may send: decided from TERM, its terminfo entry and the locale;
// and the entries of a few terminals as the terminfo library reads them.
#include "host/terminal/cells/terminal_palette.h"
#include "host/terminal/tty/terminal_caps.h"
#include "host/terminal/tty/terminal_sequences.h"
#include "host/terminal/tty/tty_state.h"

#include <gtest/gtest.h>

namespace {

TerminfoFacts entry(bool cup, const char* smcup = "", const char* rmcup = "", bool sync = false) {
    TerminfoFacts f;
    f.found = true;
    f.cup = cup;
    f.smcup = smcup;
    f.rmcup = rmcup;
    f.sync = sync;
    return f;
}

TEST(TerminalCaps, DecidesWhatEachTerminalGets) {
    struct Case {
        const char* term;
        TerminfoFacts facts;
        bool refused;
        std::string alt_on;
        bool sync, query, title;
    };
    const Case cases[] = {
        {nullptr, {}, true, "", false, false, false},
        {"", {}, true, "", false, false, false},
        {"dumb", {}, true, "", false, false, false}, // the library hands out no generic entry
        {"hardcopy", entry(false), true, "", false, false, false},
        {"no-such-terminal", {}, true, "", false, false, false},
        {"vt100", entry(true), false, "", false, false, false},
        {"linux", entry(true), false, "", false, false, false},
        {"vt-sync", entry(true, "\x1b[?47h", "\x1b[?47l", true), false, "\x1b[?47h", true, false,
         false},
        {"xterm-256color", entry(true, "\x1b[?1049h\x1b[22;0;0t", "\x1b[?1049l\x1b[23;0;0t"), false,
         "\x1b[?1049h\x1b[22;0;0t", true, true, true},
        {"tmux-256color", entry(true, "\x1b[?1049h", "\x1b[?1049l"), false, "\x1b[?1049h", true,
         true, true},
        {"xterm-kitty", {}, false, seq::kAltScreenOn, true, true, true}, // no entry installed
        // GNU screen, rxvt and st keep no title stack.
        {"screen", {}, false, seq::kAltScreenOn, true, true, false},
        {"rxvt-unicode-256color",
         entry(true,
               "\x1b"
               "7\x1b[?47h",
               "\x1b[2J\x1b[?47l\x1b"
               "8"),
         false,
         "\x1b"
         "7\x1b[?47h",
         true, true, false},
        {"st-256color", {}, false, seq::kAltScreenOn, true, true, false},
        {"stterm", {}, true, "", false, false, false},     // not st by its prefix
        {"screenplay", {}, true, "", false, false, false}, // not of the family by its prefix
    };
    for (const Case& c : cases) {
        const std::string name = c.term ? c.term : "(unset)";
        const TerminalCaps caps = decide_terminal_caps(c.term, c.facts, true);
        EXPECT_EQ(!caps.refusal.empty(), c.refused) << name << ": " << caps.refusal;
        if (c.refused) continue;
        EXPECT_EQ(caps.alt_on, c.alt_on) << name;
        EXPECT_EQ(caps.alt_off.empty(), c.alt_on.empty()) << name;
        EXPECT_EQ(caps.sync, c.sync) << name;
        EXPECT_EQ(caps.keyboard_query, c.query) << name;
        EXPECT_EQ(caps.title_stack, c.title) << name;
    }
    EXPECT_NE(decide_terminal_caps(nullptr, {}, true).refusal.find("TERM is not set"),
              std::string::npos);
    EXPECT_NE(decide_terminal_caps("dumb", {}, true).refusal.find("\"dumb\""), std::string::npos);
}

// The title is set where the terminal can give its own back, elsewhere only when asked for.
TEST(TerminalCaps, TheTitleIsSetWhereItComesBackOrWhereTheUserAsks) {
    const TerminalCaps stack = decide_terminal_caps("xterm-kitty", {}, true),
                       none = decide_terminal_caps("st-256color", {}, true),
                       screen = decide_terminal_caps("screen", {}, true);
    const struct {
        const char* setting;
        const TerminalCaps& caps;
        bool tmux;
        TitleUse use;
    } cases[] = {
        {nullptr, stack, false, TitleUse::Stacked}, {"1", stack, false, TitleUse::Stacked},
        {"0", stack, false, TitleUse::Off},         {nullptr, none, false, TitleUse::Off},
        {"", none, false, TitleUse::Off},           {"1", none, false, TitleUse::Unrestored},
        {"0", none, false, TitleUse::Off},          {nullptr, screen, false, TitleUse::Off},
        {nullptr, screen, true, TitleUse::Stacked}, // tmux, whose TERM is screen
    };
    for (const auto& c : cases)
        EXPECT_EQ(choose_title(c.setting, c.caps, c.tmux), c.use)
            << (c.setting ? c.setting : "(unset)") << " " << c.caps.title_stack << c.tmux;
}

// Only a terminal of its own 8 or 16 colours is told the VGA's: not one that is given colours by
// value, not one outside the family, and not tmux, which keeps a palette per pane; through GNU
// screen the commands are wrapped for its passthrough.
TEST(TerminalCaps, ThePaletteIsToldWhereTheTerminalHasOnlyItsOwnSixteen) {
    struct Case {
        ColourDepth depth;
        bool family, tmux, screen;
        PaletteUse use;
    } cases[] = {
        {ColourDepth::Colours16, true, false, false, PaletteUse::Told},
        {ColourDepth::Colours16, true, false, true, PaletteUse::ToldThroughScreen},
        {ColourDepth::Colours16, true, true, false, PaletteUse::Kept},
        {ColourDepth::Colours16, true, true, true, PaletteUse::Kept},
        {ColourDepth::Colours16, false, false, false, PaletteUse::Kept},
        {ColourDepth::Colours256, true, false, false, PaletteUse::Kept},
        {ColourDepth::TrueColour, true, false, false, PaletteUse::Kept},
    };
    for (const Case& c : cases)
        EXPECT_EQ(choose_palette(c.depth, c.family, c.tmux, c.screen), c.use)
            << static_cast<int>(c.depth) << c.family << c.tmux << c.screen;
    // Each step fits a setup step of the terminal, through screen too.
    for (PaletteUse use : {PaletteUse::Told, PaletteUse::ToldThroughScreen}) {
        const std::vector<PaletteStep> steps = palette_steps(use);
        ASSERT_EQ(steps.size(), 4u);
        for (const PaletteStep& s : steps)
            EXPECT_TRUE(s.setup.size() <= kTtyStepBytes && s.undo.size() <= kTtyStepBytes)
                << s.setup;
    }
    EXPECT_TRUE(palette_steps(PaletteUse::Kept).empty());
}

TEST(TerminalCaps, ReadsTheInstalledEntries) {
    const TerminfoFacts vt100 = read_terminfo("vt100");
    if (!vt100.found) GTEST_SKIP() << "no terminfo entry for vt100";
    EXPECT_TRUE(vt100.cup);
    EXPECT_TRUE(vt100.smcup.empty());
    EXPECT_FALSE(read_terminfo("dumb").cup);
    EXPECT_FALSE(read_terminfo("no-such-terminal").found);
    EXPECT_FALSE(read_terminfo(nullptr).found);
    const TerminfoFacts xterm = read_terminfo("xterm-256color");
    ASSERT_TRUE(xterm.found);
    EXPECT_EQ(xterm.colours, 256);
    EXPECT_EQ(xterm.smcup.rfind(seq::kAltScreenOn, 0), 0u);
}

TEST(TerminalCaps, Utf8FromTheLocaleUnlessForced) {
    EXPECT_TRUE(choose_utf8(nullptr, "UTF-8"));
    EXPECT_TRUE(choose_utf8(nullptr, "utf8"));
    EXPECT_FALSE(choose_utf8(nullptr, "ANSI_X3.4-1968"));
    EXPECT_FALSE(choose_utf8(nullptr, "ISO-8859-1"));
    EXPECT_FALSE(choose_utf8(nullptr, nullptr));
    EXPECT_TRUE(choose_utf8("1", "ANSI_X3.4-1968"));
    EXPECT_FALSE(choose_utf8("0", "UTF-8"));
    EXPECT_TRUE(choose_utf8("", "UTF-8")); // empty: not set
}

} // namespace
