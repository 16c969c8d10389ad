// Which painter the terminal gets, and whether it is asked what it can show: a pure decision
// from the environment, the terminal's capabilities and its answers.
#pragma once

#include "host/terminal/input/terminal_replies.h"
#include "host/terminal/tty/terminal_caps.h"

#include <string>

struct PainterEnvironment {
    std::string pixels; // $LUMAROCK_PIXELS: "1" kitty pixels, "sixel" sixel, "0" cells, else as
                        // the terminal can
    bool multiplexer = false; // inside tmux or screen ($TMUX, or TERM screen* or tmux*)
};

// The environment of this process.
PainterEnvironment painter_environment();

enum class PainterKind { Cells, Pixels, Sixel };

// Whether the terminal is asked: never for LUMAROCK_PIXELS=0, outside the xterm family, or
// inside tmux and screen, which do not pass the graphics protocol through and take the question
// for a title. graphics: whether the graphics query goes with it (not where pixels are forced).
bool painter_asks(const PainterEnvironment& env, const TerminalCaps& caps, bool& graphics);

// Pixels where the terminal speaks the graphics protocol (or LUMAROCK_PIXELS=1 says so); sixel
// where it does not but its device attributes name sixel (or LUMAROCK_PIXELS=sixel); cells
// otherwise, and until the answer has come.
PainterKind choose_painter(const PainterEnvironment& env, const TerminalCaps& caps,
                           const TerminalAnswers& answers);
