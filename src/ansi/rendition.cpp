// Graphics rendition: the parameters of a sequence ending in m, in order, turned into the
// attribute of later characters; and the two console reports of input the interpreter skips.
#include "ansi/rendition.h"
#include "ansi/interpreter.h"

#include "platform/runtime/console.h"
#include "program/program.h"
#include "screen/markup.h"

#include <algorithm>
#include <string>

namespace {

// ANSI colour index (black, red, green, yellow, blue, magenta, cyan, white) to PC colour number.
constexpr uint8_t kPcColour[8] = {0, 4, 2, 6, 1, 5, 3, 7};

void apply_code(Program& p, uint16_t code) {
    InterpreterState& s = p.interp;
    if (code == 0) {
        s.attribute = 0x07;
        s.bold_bit = 0;
    } else if (code == 1) {
        s.attribute |= 0x08;
        s.bold_bit = 0x08;
    } else if (code == 4 || code == 7 || code == 8 || code == 39) {
        // underline, reverse, concealed and default foreground have no effect
    } else if (code == 5) {
        s.attribute |= 0x80;
    } else if (code >= 30 && code <= 37) {
        s.attribute =
            static_cast<uint8_t>((s.attribute & 0xF0) | kPcColour[code - 30] | s.bold_bit);
    } else if (code >= 40 && code <= 47) {
        s.attribute = static_cast<uint8_t>((s.attribute & 0x8F) | (kPcColour[code - 40] << 4));
    } else {
        report_invalid_rendition(p, code);
    }
}

} // namespace

void apply_graphic_rendition(Program& p) {
    // Only the 128 parameters the table holds take part; later ones were dropped on reading.
    int count = std::min<int>(p.params.param_count, 128);
    for (int i = 1; i <= count; ++i) apply_code(p, param_value(p, i));
}

void report_invalid_rendition(Program& p, uint16_t code) {
    con_newline(p.m);
    set_colours(p, 15, 0);
    con_write(p.m, "invalid graphics rendition code:" + std::to_string(code));
    con_newline(p.m);
}

void report_unknown_escape(Program& p, uint8_t ch) {
    write_markup(p, PString("~0^Funknown Code: ESC "));
    con_write_char(p.m, ch);
    con_newline(p.m);
}
