// Which painter a terminal gets and whether it is asked at all: cells until the terminal says
// it draws the graphics protocol or sixel, never a question inside a multiplexer or outside the
// xterm family, and the setting forcing either.
#include "host/terminal/painter_choice.h"

#include <gtest/gtest.h>

namespace {

TEST(TerminalPainterChoice, FromTheSettingTheTerminalAndItsAnswers) {
    TerminalCaps xterm;
    xterm.keyboard_query = true; // the xterm family
    const TerminalCaps other;    // a terminal of another kind
    TerminalAnswers none, cells_only, graphics, sixel, both;
    cells_only.attributes = true;
    graphics.graphics = graphics.attributes = true;
    sixel.sixel = sixel.attributes = true;
    both.graphics = both.sixel = both.attributes = true;
    struct Case {
        const char* what;
        PainterEnvironment env;
        const TerminalCaps& caps;
        const TerminalAnswers& answers;
        bool asks, asks_graphics;
        PainterKind kind;
    } cases[] = {
        {"kitty, answered", {"", false}, xterm, graphics, true, true, PainterKind::Pixels},
        {"no answer yet", {"", false}, xterm, none, true, true, PainterKind::Cells},
        {"answered without graphics",
         {"", false},
         xterm,
         cells_only,
         true,
         true,
         PainterKind::Cells},
        {"sixel, answered", {"", false}, xterm, sixel, true, true, PainterKind::Sixel},
        {"kitty graphics over sixel", {"", false}, xterm, both, true, true, PainterKind::Pixels},
        {"inside tmux or screen", {"", true}, xterm, graphics, false, true, PainterKind::Cells},
        {"sixel inside tmux", {"", true}, xterm, sixel, false, true, PainterKind::Cells},
        {"not of the xterm family", {"", false}, other, graphics, false, true, PainterKind::Cells},
        {"cells forced", {"0", false}, xterm, graphics, false, true, PainterKind::Cells},
        {"pixels forced: the sizes still asked",
         {"1", true},
         other,
         none,
         true,
         false,
         PainterKind::Pixels},
        {"sixel forced: the sizes still asked",
         {"sixel", false},
         xterm,
         graphics,
         true,
         false,
         PainterKind::Sixel},
        {"sixel turned off", {"0", false}, xterm, sixel, false, true, PainterKind::Cells},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        bool graphics_asked = false;
        EXPECT_EQ(painter_asks(c.env, c.caps, graphics_asked), c.asks);
        if (c.asks) {
            EXPECT_EQ(graphics_asked, c.asks_graphics);
        }
        EXPECT_EQ(choose_painter(c.env, c.caps, c.answers), c.kind);
    }
}

} // namespace
