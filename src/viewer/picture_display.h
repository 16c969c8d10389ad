// The VGA set for the picture's layout while it is shown in the extended view, and set back
// for the list: the logical line width, iCE colours and the character clock's width.
#pragma once

struct Program;

// The CRT controller's offset register for the picture's row width, the attribute controller's
// blink enable cleared for iCE colours, the sequencer's 8-dot clock for 8-pixel letter spacing.
void show_layout(Program& p);
// The mode 3 values of the same registers.
void restore_layout(Program& p);
