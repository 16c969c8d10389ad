// The terminfo query on its own, since the terminfo headers define a macro for every capability.
#include "frontend/terminal/terminfo_colours.h"

#include <curses.h>
#include <term.h>
#include <unistd.h>

int terminfo_colours(const char* term) {
    if (!term || !*term) return -1;
    int error = 0;
    // The entry is loaded for the query alone and freed again; the terminal is not written to.
    if (setupterm(term, STDOUT_FILENO, &error) != OK || !cur_term) return -1;
    const int colours = tigetnum(const_cast<char*>("colors"));
    del_curterm(cur_term);
    return colours >= 0 ? colours : -1;
}
