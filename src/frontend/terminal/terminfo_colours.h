// The number of colours a terminal type has in the terminfo database, read through the terminfo
// library (no program is started for it).
#pragma once

// The "colors" capability of the terminal type; -1 when the type is unknown or does not say.
int terminfo_colours(const char* term);
