// Which painter a terminal gets and whether it is asked at all: cells until the terminal says
// it draws the graphics protocol, never a question inside a multiplexer or outside the xterm
// family, and the setting forcing either.
#include "host/terminal/painter_choice.h"

#include <gtest/gtest.h>

namespace {

TEST(TerminalPainterChoice, FromTheSettingTheTerminalAndItsAnswers) {
    TerminalCaps xterm;
    xterm.keyboard_query = true; // the xterm family
    const TerminalCaps other;    // a terminal of another kind
    TerminalAnswers none, cells_only, graphics;
    cells_only.attributes = true;
    graphics.graphics = graphics.attributes = true;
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
        {"inside tmux or screen", {"", true}, xterm, graphics, false, true, PainterKind::Cells},
        {"not of the xterm family", {"", false}, other, graphics, false, true, PainterKind::Cells},
        {"cells forced", {"0", false}, xterm, graphics, false, true, PainterKind::Cells},
        {"pixels forced: the sizes still asked",
         {"1", true},
         other,
         none,
         true,
         false,
         PainterKind::Pixels},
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
