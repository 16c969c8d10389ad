// A screen of labelled lines over the whole text screen (the help and the SAUCE record): a
// title bar, the lines, and a foot that says how to return; Up, Down, PgUp, PgDn, Home and End
// scroll it where it is longer than the screen, any other key returns.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct Program;

struct ScreenLine {
    std::string label; // in white, in a column of its own
    std::string text;  // in light grey; code page 437, every byte shown as its glyph
};

// Shows the lines in mode 3's text screen and returns after the key that leaves it. What was
// on the screen before is not kept: the caller draws its own screen again.
void show_text_screen(Program& p, const std::string& title, const std::vector<ScreenLine>& lines);

// The lines as the screen shows them from `first` (for tests): 25 rows of 80 characters.
std::vector<std::string> text_screen_rows(const std::string& title,
                                          const std::vector<ScreenLine>& lines, int first);
