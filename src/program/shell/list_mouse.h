// The mouse in the list, in the extended view: the pointer shown and the wheel asked for at
// start-up; then, at each pass with no key waiting, what the pointer did becomes the list's own
// keys in the BIOS buffer (interrupt 16h, function 05h): a click on an entry the Up or Down
// strokes that bring the bar to it, a second click on the same entry within half a second Enter,
// each wheel step three Up or Down, the right button Escape.
#pragma once

struct Program;

void start_pointer(Program& p);
void list_mouse_pass(Program& p);
