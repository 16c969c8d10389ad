// The colour-markup writer and the console's colours and text cursor.
#include "program/screen/markup.h"

#include "pc/regs.h"
#include "pc/runtime/console.h"
#include "pc/runtime/run_error.h"
#include "program/records/program.h"

namespace {

// "0"-"9" and "A"-"F" (upper case only) are hexadecimal digits; anything else gives 255.
uint8_t digit_value(uint8_t d) {
    if (d >= '0' && d <= '9') return static_cast<uint8_t>(d - '0');
    if (d >= 'A' && d <= 'F') return static_cast<uint8_t>(d - 'A' + 10);
    return 255;
}

void set_cursor_type(Program& p, uint8_t start, uint8_t end) {
    Regs r;
    r.ax = 0x0100;
    r.cx = static_cast<uint16_t>((start << 8) | end);
    p.m.intr(0x10, r);
}

} // namespace

void set_text_foreground(Program& p, uint8_t v) {
    if (v > 15) v = static_cast<uint8_t>((v & 0x0F) | 0x80);
    p.m.console.attr = static_cast<uint8_t>((p.m.console.attr & 0x70) | v);
}

void set_text_background(Program& p, uint8_t v) {
    p.m.console.attr = static_cast<uint8_t>((p.m.console.attr & 0x8F) | ((v & 0x07) << 4));
}

void set_colours(Program& p, uint8_t foreground, uint8_t background) {
    set_text_foreground(p, foreground);
    set_text_background(p, background);
}

void write_markup(Program& p, PString text) {
    std::size_t i = 0;
    while (i < text.size()) {
        uint8_t c = text[i];
        if (c == '^' || c == '~') {
            // An escape at the very end has no digit to take; the text simply ends there.
            if (i + 1 >= text.size()) break;
            uint8_t v = digit_value(text[i + 1]);
            if (c == '^') {
                set_text_foreground(p, v);
            } else {
                set_text_background(p, v);
            }
            i += 2;
            continue;
        }
        uint16_t io = con_write_char(p.m, c);
        if (io != 0) run_error(io, "Write");
        ++i;
    }
}

void hide_cursor(Program& p) {
    set_cursor_type(p, 0x20, 0x20);
}

void show_cursor(Program& p) {
    set_cursor_type(p, 0x0C, 0x0D);
}
