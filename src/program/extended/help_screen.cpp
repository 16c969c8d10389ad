// The keys of each screen of the extended view.
#include "program/extended/help_screen.h"

namespace {

// Holds the key tables of the list and the viewer and puts the chosen one on a text screen.
// HelpFor picks the table in help_lines, and show_help takes its rows from there, so the screen
// and other callers of help_lines get the same text. A row pairs a key with its description; an
// empty key continues the row above, and a wholly empty row is a gap.
const std::vector<ScreenLine> kList = {
    {"Up, Down", "move the selection by a row"},
    {"PgUp, PgDn", "by a page of 15 rows"},
    {"Home, End", "to the first or the last entry"},
    {"Enter", "open the drive, directory or pack, or show the picture"},
    {"letters, digits", "jump to the next entry whose name begins with what is"},
    {"", "typed (the typed text starts again after a second)"},
    {"/", "filter: only the entries whose name, title, author or group"},
    {"", "hold the text (any case); Enter keeps it, Escape clears it"},
    {"F2", "the next order: listed, name, title, author, group, date,"},
    {"", "size (directories first in each)"},
    {"F3", "the SAUCE record of the selected picture"},
    {"F1", "these keys"},
    {"Escape", "clear the filter; without one, fade out and end"},
    {"", ""},
    {"row 25", "the selected entry's whole name, size, date and group,"},
    {"", "its place in the list and the order; entries in dark grey"},
    {"", "cannot be shown, and row 25 says why"},
};

// These rows repeat in words what the viewer's key handling does, so a key changed there needs its
// row changed here.
const std::vector<ScreenLine> kViewer = {
    {"Down, Up", "accelerate the view; released, it glides on and slows down"},
    {"PgDn, PgUp", "a screen down or up, gliding"},
    {"Home", "back to the top"},
    {"Left, Right", "pan a picture wider than the screen"},
    {"Space, keypad 5", "stop at once"},
    {"Tab", "the status line: name, rows shown, percent, SAUCE title"},
    {"c", "copy the picture to the clipboard as coloured text"},
    {"F3", "the picture's SAUCE record"},
    {"F1", "these keys"},
    {"Escape, End, q", "back to the list"},
};

} // namespace

// Returns a reference to a table that lives as long as the program, so callers need not copy it.
const std::vector<ScreenLine>& help_lines(HelpFor screen) {
    return screen == HelpFor::List ? kList : kViewer;
}

void show_help(Program& p, HelpFor screen) {
    show_text_screen(p,
                     screen == HelpFor::List ? "Lumarock - the keys of the list"
                                             : "Lumarock - the keys of the viewer",
                     help_lines(screen));
}
