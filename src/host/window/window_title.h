// The window's title beyond ASCII. SDL hands a title to X through the C library's locale, and
// where that is not UTF-8 a title with other characters is not set at all: the character
// classification locale is made a UTF-8 one, where there is one.
#pragma once

// Makes LC_CTYPE UTF-8 (the environment's when it is, else C.UTF-8, whose classes of single
// bytes are those of "C"), once; true when it is, false when the title has to stay ASCII.
bool window_title_utf8();
