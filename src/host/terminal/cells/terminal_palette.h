// The terminal told its 16 colours (OSC 4): where it shows only 8 or 16 colours of its own
// choosing, they are set to the VGA's, so the nearest of the 16 (terminal_colour) is the VGA's
// own colour; each group of entries is given back (OSC 104) on every way out. Inside GNU screen
// the commands pass through to the terminal screen runs in. Pure.
#pragma once

#include "host/terminal/cells/colour_depth.h"

#include <string>
#include <vector>

enum class PaletteUse { Kept, Told, ToldThroughScreen };

// family: a terminal of the xterm family (all of them take OSC 4 and OSC 104, or ignore them);
// inside_tmux: tmux keeps a palette per pane and draws it in its own terminal's colours, so the
// palette there is left alone; inside_screen: the innermost terminal is GNU screen.
PaletteUse choose_palette(ColourDepth depth, bool family, bool inside_tmux, bool inside_screen);

// The setup and undo of one step: four entries set, and the same four given back.
struct PaletteStep {
    std::string setup, undo;
};
std::vector<PaletteStep> palette_steps(PaletteUse use);
