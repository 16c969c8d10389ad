// The video BIOS (interrupt 10h) as far as the program and the extended view use it:
//   AH=01h     set the cursor type (CH start line, bit 5 hides it; CL end line);
//   AH=11h     the character generator, BL the font map (0-7):
//     AL=00h   load a user font: ES:BP the table, CX characters from DX, BH bytes a character;
//     AL=01h   load the ROM's 8×14 font; AL=02h its 8×8; AL=04h its 8×16;
//     AL=03h   set the block specifier (BL into the sequencer's character map select);
//     AL=10h, 11h, 12h, 14h   as 00h, 01h, 02h, 04h, then set the character height: the
//              maximum scan line, the cursor, the vertical display end for 400 / height rows
//              (25 of 16 lines, 28 of 14, 50 of 8) and the BIOS data area's rows and height.
#pragma once

struct Machine;
struct Regs;

void video_bios(Machine& m, Regs& r);
