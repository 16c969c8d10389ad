// The terminal's replies to what the frontend asks it, read from the same tokens as the keys:
// the kitty keyboard protocol's flags (CSI ? flags u), whether it draws kitty graphics (APC G
// with the query's id and OK), the size of its cells and text area in pixels (CSI 6 ; h ; w t,
// CSI 4 ; h ; w t) and the primary device attributes (CSI ? ... c, 4 among them for sixel),
// which every terminal answers last. Pure.
#pragma once

#include "host/terminal/input/input_tokens.h"

struct TerminalAnswers {
    bool keyboard = false;               // the keyboard protocol's flags came: it speaks it
    bool graphics = false;               // the graphics query was answered OK
    bool attributes = false;             // the device attributes arrived: nothing more will come
    int cell_width = 0, cell_height = 0; // from CSI 16 t, 0 when not answered
    int text_width = 0, text_height = 0; // the text area in pixels, from CSI 14 t
    bool sixel = false;                  // the device attributes name sixel graphics (4)
    bool operator==(const TerminalAnswers&) const = default;
};

// Whether the token is one of those replies; what it says is noted in a.
bool take_reply(const InputToken& t, TerminalAnswers& a);
