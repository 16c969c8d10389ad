// How many colours the terminal shows (24-bit, 256 or 16, from COLORTERM, terminfo and TERM),
// and the nearest colour of each kind for a VGA colour.
#pragma once

#include <cstdint>
#include <string>

enum class ColourDepth : uint8_t { TrueColour, Colours256, Colours16 };

// colorterm: $COLORTERM; terminfo_colours: terminfo's "colors" (-1 when unknown); term: $TERM.
// in_gnu_screen: the innermost terminal is GNU screen, which drops 24-bit colour, so a COLORTERM
// inherited from the terminal it runs in says nothing of it.
ColourDepth choose_colour_depth(const char* colorterm, int terminfo_colours, const char* term,
                                bool in_gnu_screen = false);
// Whether the innermost terminal is GNU screen: TERM names screen (screen, screen.*, screen-*)
// and no tmux is inside it. tmux sets TMUX and may use the same TERM; where both TMUX and STY are
// set, which one is inside cannot be told, and screen's rule, the safe one, holds.
bool inside_gnu_screen(const char* term, const char* tmux, const char* sty);
// The same for this process's terminal, from its environment and its terminfo entry (read once
// for the terminal's capabilities).
ColourDepth detect_colour_depth();

// A colour as the terminal is told it: the RGB value itself (0xRRGGBB) in 24-bit colour, else the
// index of the nearest colour of the xterm 256-colour palette (16-255), or of the 16 ANSI colours
// (0-7 normal, 8-15 bright, in ANSI order: black, red, green, yellow, blue, magenta, cyan, white).
uint32_t terminal_colour(ColourDepth depth, uint32_t rgb);
// The RGB value of a 256-colour palette index, and of an ANSI colour 0-15 as the VGA shows it.
uint32_t xterm256_rgb(int index);
uint32_t ansi16_rgb(int index);

// Appends the SGR parameters (no CSI, no final) of a foreground or background colour.
void append_sgr_colour(std::string& out, ColourDepth depth, bool foreground, uint32_t colour);
