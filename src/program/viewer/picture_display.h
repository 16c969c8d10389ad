// The VGA set for the picture's layout while it is shown in the extended view: where text
// memory is, the logical line width, the font, iCE colours and the character clock's width. The
// mode set at the end of the view gives the list mode 3's values back.
#pragma once

struct Program;

// The graphics controller's memory map (all 128 KiB at A000h when the window needs it), the
// character generator loaded with the picture's font through video BIOS function 11h (a font of
// 512 characters in maps 0 and 1, the sequencer's character map select choosing by attribute
// bit 3), the picture's 16 colours into the DAC, the CRT controller's offset register for the
// row width (in doublewords past 510 cells), the attribute controller's blink enable cleared for
// iCE colours, and the sequencer's 8-dot clock for 8-pixel letter spacing.
void show_layout(Program& p);
