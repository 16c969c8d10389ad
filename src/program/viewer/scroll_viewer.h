// The picture viewer's road: the selected picture prepared and then shown full-screen with the
// momentum scroll by single scan lines.
#pragma once

struct Program;

// Shows the selected picture entry: loads it, interprets it and scrolls it until Escape or End.
void view_picture(Program& p);
