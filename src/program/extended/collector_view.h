// The extended view's road for one picture: prepared and played as the viewer does, then the
// momentum scroll with the screens F1 (the viewer's keys) and F3 (the picture's SAUCE record)
// shown in its place, the view going on where it stood after each.
#pragma once

struct Program;

void view_entry(Program& p);
