// OSC 4 and OSC 104 for the 16 ANSI entries, as the VGA shows them.
#include "host/terminal/cells/terminal_palette.h"

#include <cstdio>

PaletteUse choose_palette(ColourDepth depth, bool family, bool inside_tmux, bool inside_screen) {
    if (depth != ColourDepth::Colours16 || !family || inside_tmux) return PaletteUse::Kept;
    return inside_screen ? PaletteUse::ToldThroughScreen : PaletteUse::Told;
}

std::vector<PaletteStep> palette_steps(PaletteUse use) {
    std::vector<PaletteStep> steps;
    if (use == PaletteUse::Kept) return steps;
    // Through screen: its passthrough (DCS ... ST) hands the text to the outer terminal, so the
    // command inside ends with BEL rather than ST.
    const bool wrapped = use == PaletteUse::ToldThroughScreen;
    const std::string open = wrapped ? "\x1bP\x1b]" : "\x1b]";
    const std::string close = wrapped ? "\a\x1b\\" : "\x1b\\";
    for (int first = 0; first < 16; first += 4) {
        PaletteStep s;
        s.setup = open + "4";
        s.undo = open + "104";
        for (int i = first; i < first + 4; ++i) {
            const uint32_t rgb = ansi16_rgb(i);
            char entry[32];
            std::snprintf(entry, sizeof entry, ";%d;rgb:%02x/%02x/%02x", i, rgb >> 16 & 0xFF,
                          rgb >> 8 & 0xFF, rgb & 0xFF);
            s.setup += entry;
            s.undo += ";" + std::to_string(i);
        }
        s.setup += close;
        s.undo += close;
        steps.push_back(s);
    }
    return steps;
}
