// Colour depth of the terminal and nearest colours.
#include "host/terminal/cells/colour_depth.h"

#include "host/terminal/tty/terminal_caps.h"

#include <charconv>
#include <cstdlib>
#include <cstring>

namespace {

// Squared distance, good only for comparing candidates: no root is taken. The largest result,
// black against white, is 9 * 255 * 255 = 585225, well inside an int.
int distance(uint32_t a, uint32_t b) {
    int dr = static_cast<int>(a >> 16 & 0xFF) - static_cast<int>(b >> 16 & 0xFF);
    int dg = static_cast<int>(a >> 8 & 0xFF) - static_cast<int>(b >> 8 & 0xFF);
    int db = static_cast<int>(a & 0xFF) - static_cast<int>(b & 0xFF);
    // Weighted toward green and red as the eye is.
    return 3 * dr * dr + 4 * dg * dg + 2 * db * db;
}

constexpr int kCubeLevels[6] = {0, 95, 135, 175, 215, 255};

// Gives the index 0-5, not the level. A tie keeps the lower step: 115 lies 20 from both 95 and 135
// and gives 1.
int nearest_level(int v) {
    int best = 0;
    for (int i = 1; i < 6; ++i)
        if (std::abs(kCubeLevels[i] - v) < std::abs(kCubeLevels[best] - v)) best = i;
    return best;
}

void append_number(std::string& out, uint32_t v) {
    char buf[12];
    // Ten digits are the most a uint32_t needs, so the conversion cannot run out of room; to_chars
    // writes no terminator, hence the append up to r.ptr.
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    out.append(buf, r.ptr);
}

} // namespace

bool inside_gnu_screen(const char* term, const char* tmux, const char* sty) {
    if (!term || std::strncmp(term, "screen", 6) != 0) return false;
    // A TMUX that is set but empty counts as not set.
    const bool in_tmux = tmux && *tmux;
    return !in_tmux || (sty && *sty);
}

ColourDepth choose_colour_depth(const char* colorterm, int terminfo_colours, const char* term,
                                bool in_gnu_screen) {
    if (in_gnu_screen) colorterm = nullptr;
    if (colorterm && (!std::strcmp(colorterm, "truecolor") || !std::strcmp(colorterm, "24bit")))
        return ColourDepth::TrueColour;
    if (term && std::strstr(term, "direct")) return ColourDepth::TrueColour;
    if (terminfo_colours >= 256) return ColourDepth::Colours256;
    // The name decides only where terminfo gave no count; a known count below 256 stands even if
    // TERM says 256col.
    if (terminfo_colours < 0 && term && std::strstr(term, "256col")) return ColourDepth::Colours256;
    return ColourDepth::Colours16;
}

ColourDepth detect_colour_depth() {
    const char* term = std::getenv("TERM");
    return choose_colour_depth(std::getenv("COLORTERM"), detect_terminal_caps().colours, term,
                               inside_gnu_screen(term, std::getenv("TMUX"), std::getenv("STY")));
}

uint32_t xterm256_rgb(int index) {
    if (index < 16) return ansi16_rgb(index);
    if (index >= 232) {
        uint32_t g = static_cast<uint32_t>(8 + 10 * (index - 232));
        return g << 16 | g << 8 | g;
    }
    // The cube, 16-231, with red as the highest base-6 digit: 208 gives 192, digits 5, 2, 0, so
    // FF8700h.
    int i = index - 16;
    return static_cast<uint32_t>(kCubeLevels[i / 36]) << 16 |
           static_cast<uint32_t>(kCubeLevels[i / 6 % 6]) << 8 |
           static_cast<uint32_t>(kCubeLevels[i % 6]);
}

uint32_t ansi16_rgb(int index) {
    static const uint32_t colours[16] = {
        0x000000, 0xAA0000, 0x00AA00, 0xAA5500, 0x0000AA, 0xAA00AA, 0x00AAAA, 0xAAAAAA,
        0x555555, 0xFF5555, 0x55FF55, 0xFFFF55, 0x5555FF, 0xFF55FF, 0x55FFFF, 0xFFFFFF,
    };
    return colours[index & 15];
}

uint32_t terminal_colour(ColourDepth depth, uint32_t rgb) {
    // The top byte is dropped, so no result in 24-bit colour can equal kUnknownColour.
    rgb &= 0xFFFFFF;
    if (depth == ColourDepth::TrueColour) return rgb;
    if (depth == ColourDepth::Colours16) {
        int best = 0;
        for (int i = 1; i < 16; ++i)
            if (distance(ansi16_rgb(i), rgb) < distance(ansi16_rgb(best), rgb)) best = i;
        return static_cast<uint32_t>(best);
    }
    const int r = rgb >> 16 & 0xFF, g = rgb >> 8 & 0xFF, b = rgb & 0xFF;
    const int cube = 16 + 36 * nearest_level(r) + 6 * nearest_level(g) + nearest_level(b);
    // The grey ramp is 8, 18, ... 238, so subtracting 3 before the division picks the step nearest
    // the mean: 128 gives 12, entry 244, which is exactly 128. A mean of 255 would give 257 and is
    // held at 255.
    int grey = 232 + ((r + g + b) / 3 - 3) / 10;
    grey = grey < 232 ? 232 : grey > 255 ? 255 : grey;
    // On a tie the cube entry is taken.
    return static_cast<uint32_t>(
        distance(xterm256_rgb(grey), rgb) < distance(xterm256_rgb(cube), rgb) ? grey : cube);
}

// The colour must come from terminal_colour at the same depth, as it is read as RGB or as an index
// accordingly.
void append_sgr_colour(std::string& out, ColourDepth depth, bool foreground, uint32_t colour) {
    switch (depth) {
        case ColourDepth::TrueColour:
            out += foreground ? "38;2;" : "48;2;";
            append_number(out, colour >> 16 & 0xFF);
            out += ';';
            append_number(out, colour >> 8 & 0xFF);
            out += ';';
            append_number(out, colour & 0xFF);
            break;
        case ColourDepth::Colours256:
            out += foreground ? "38;5;" : "48;5;";
            append_number(out, colour);
            break;
        case ColourDepth::Colours16:
            // Bright colours have their own base: 12 becomes 94 as foreground, 104 as background.
            append_number(out, (foreground ? (colour < 8 ? 30 : 90) : (colour < 8 ? 40 : 100)) +
                                   (colour & 7));
            break;
    }
}
