// What the terminal can show, asked once at the start: whether it speaks the kitty graphics
// protocol (a query for a one-pixel image, then a request for the primary device attributes,
// which every terminal answers, so one that ignores the query is known at once) and the size of
// its cells in pixels. The replies are taken out of the input; the rest (keys typed meanwhile,
// other replies) is left for the key decoder.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

struct TerminalAnswers {
    bool graphics = false;               // the graphics query was answered OK
    bool attributes = false;             // the device attributes arrived: nothing more will come
    int cell_width = 0, cell_height = 0; // from CSI 16 t, 0 when not answered
    int text_width = 0, text_height = 0; // the text area in pixels, from CSI 14 t
};

// The bytes of the question: the graphics query when asked for, the sizes, the attributes.
std::string probe_question(bool ask_graphics);

struct ProbeParser {
    std::string pending; // an unfinished sequence
    TerminalAnswers answers;
};

// Takes the replies out of bytes; what is not a reply is appended to rest. An unfinished
// sequence at the end waits for more.
void probe_feed(ProbeParser& p, std::string_view bytes, std::string& rest);
// The unfinished sequence, given up, to rest.
void probe_finish(ProbeParser& p, std::string& rest);

// Asks the terminal on standard input and output and waits for the device attributes, at most
// timeout_ms. Input that is not a reply is appended to rest.
TerminalAnswers probe_terminal(bool ask_graphics, int timeout_ms, std::string& rest);
// The terminal's text area in pixels (TIOCGWINSZ); false where the terminal does not tell.
bool tty_pixel_size(int& width, int& height);
