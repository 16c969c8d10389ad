// The painter from the environment, the capabilities and the answers.
#include "host/terminal/painter_choice.h"

#include <cstdlib>
#include <cstring>

// Reads the environment into a plain struct; from it painter_asks decides whether the terminal is
// queried, and choose_painter calls painter_asks again so that the choice rests on the same
// decision, joined with the answers.
PainterEnvironment painter_environment() {
    PainterEnvironment env;
    const char* setting = std::getenv("LUMAROCK_PIXELS");
    env.pixels = setting ? setting : "";
    const char* term = std::getenv("TERM");
    env.multiplexer =
        std::getenv("TMUX") ||
        (term && (std::strncmp(term, "screen", 6) == 0 || std::strncmp(term, "tmux", 4) == 0));
    return env;
}

bool painter_asks(const PainterEnvironment& env, const TerminalCaps& caps, bool& graphics) {
    const bool forced = env.pixels == "1" || env.pixels == "sixel";
    graphics = !forced;
    if (forced) return true; // the sizes of its cells are still asked for
    return env.pixels != "0" && !env.multiplexer && caps.keyboard_query;
}

PainterKind choose_painter(const PainterEnvironment& env, const TerminalCaps& caps,
                           const TerminalAnswers& answers) {
    bool graphics = false;
    if (!painter_asks(env, caps, graphics)) return PainterKind::Cells;
    if (env.pixels == "sixel") return PainterKind::Sixel;
    // graphics is false here only for the setting "1", which takes pixels without an answer;
    // otherwise a graphics OK wins over sixel, and before the answers come this gives Cells.
    if (!graphics || answers.graphics) return PainterKind::Pixels;
    return answers.sixel ? PainterKind::Sixel : PainterKind::Cells;
}
