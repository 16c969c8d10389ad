// The terminal's key decoder: bytes from the terminal in, key events out, and the terminal's
// replies and the pointer's reports taken from among them (read from the same tokens). Knows the
// sequences of xterm, the Linux console, tmux/screen and rxvt, and the kitty keyboard protocol; a
// lone Escape is told apart from the start of a sequence by a short timeout. Pure: no I/O, time is
// given.
#pragma once

#include "host/terminal/input/input_tokens.h"
#include "host/terminal/input/mouse_reports.h"
#include "host/terminal/input/terminal_replies.h"
#include "pc/devices/pc_keys.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct KeyEvent {
    enum Kind : uint8_t { Press, Repeat, Release, CtrlBreak };
    Kind kind = Press;
    PcKey key{};
    // The terminal reports this key's release itself (kitty protocol); otherwise a press may be
    // a repeat and the release has to be inferred.
    bool reports_release = false;
};

// How long a lone Escape waits for the rest of a sequence.
constexpr int64_t kEscapeTimeoutNs = 50000000;

struct KeyDecoder {
    std::string pending;            // bytes of a sequence not yet complete
    int64_t pending_since = 0;      // when the first of them arrived
    bool kitty = false;             // the kitty protocol is on: CSI sequences carry event types
    InputSkipState skip;            // the rest of something dropped is being skipped
    TerminalAnswers answers;        // what the terminal's replies said
    uint32_t replies = 0;           // how many replies came
    std::vector<MouseReport> mouse; // the pointer's reports, for the reader to take
};

// Decodes the bytes that arrived at time now; an unfinished sequence at the end is kept.
void key_decoder_feed(KeyDecoder& d, std::string_view bytes, int64_t now,
                      std::vector<KeyEvent>& out);
// Settles an unfinished sequence whose time is up (a lone Escape becomes the Escape key).
void key_decoder_tick(KeyDecoder& d, int64_t now, std::vector<KeyEvent>& out);
// When key_decoder_tick has something to settle, or INT64_MAX.
int64_t key_decoder_deadline(const KeyDecoder& d);
