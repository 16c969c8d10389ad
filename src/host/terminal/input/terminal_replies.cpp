// The terminal's replies among the tokens of its input.
#include "host/terminal/input/terminal_replies.h"

#include "host/terminal/pixels/kitty_graphics.h"

namespace {

// The graphics query's reply: "G" and the query's id (with any other keys after it), ";OK".
bool graphics_ok(std::string_view body) {
    const std::size_t semi = body.find(';');
    if (semi == std::string_view::npos || body.substr(semi + 1) != "OK") return false;
    const std::string_view keys = body.substr(1, semi - 1);
    const std::string_view id = kKittyQueryIdKey;
    return keys.starts_with(id) && (keys.size() == id.size() || keys[id.size()] == ',');
}

} // namespace

bool take_reply(const InputToken& t, TerminalAnswers& a) {
    if (t.kind == InputToken::String) {
        if (t.intro != '_' || t.body.substr(0, 1) != "G") return false;
        if (graphics_ok(t.body)) a.graphics = true;
        return true; // an answer of the graphics protocol, OK or not
    }
    if (t.kind != InputToken::Csi) return false;
    if (t.marker == '?' && t.final == 'u') {
        a.keyboard = true;
        return true;
    }
    if (t.marker == '?' && t.final == 'c') {
        a.attributes = true;
        // The first field is the terminal's class (62, 63, 64, ...), the rest what it has.
        for (int f = 1; f < t.params.count; ++f)
            if (t.params.get(f, 0, -1) == 4) a.sixel = true;
        return true;
    }
    if (t.marker == 0 && t.final == 't' && t.params.count == 3) {
        const int what = t.params.get(0, 0, 0);
        if (what != 6 && what != 4) return false;
        (what == 6 ? a.cell_height : a.text_height) = t.params.get(1, 0, 0);
        (what == 6 ? a.cell_width : a.text_width) = t.params.get(2, 0, 0);
        return true;
    }
    return false;
}
