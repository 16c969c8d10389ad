// What the terminal can show, asked once at the start: whether it speaks the kitty graphics
// protocol (a query for a one-pixel image, then a request for the primary device attributes,
// which every terminal answers, so one that ignores the query is known at once) and the size of
// its cells in pixels. The question goes out like every other write; the replies come in with
// the keys and are read by the key decoder (see terminal_replies.h).
#pragma once

#include <string>

// The bytes of the question: the graphics query when asked for, the sizes, the attributes.
std::string probe_question(bool ask_graphics);
