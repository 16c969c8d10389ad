// The question to the terminal.
#include "host/terminal/tty/terminal_probe.h"

#include "host/terminal/pixels/kitty_graphics.h"

std::string probe_question(bool ask_graphics) {
    std::string q = ask_graphics ? kKittyQuery : "";
    return q + "\x1b[16t\x1b[14t\x1b[c";
}
