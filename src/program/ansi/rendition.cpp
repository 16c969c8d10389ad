// Graphics rendition: the parameters of a sequence ending in m, in order, turned into the
// attribute of later characters; and the two console reports of input the interpreter skips.
#include "program/ansi/rendition.h"
#include "program/ansi/interpreter.h"

#include "pc/runtime/console.h"
#include "program/records/cell_colours.h"
#include "program/records/program.h"
#include "program/screen/markup.h"

#include <algorithm>
#include <array>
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

// Parameter i (from 1) held at 0 to 255: an absent or empty parameter is 0, a larger value
// (however many digits) is 255.
uint8_t colour_value(const Program& p, int i, int count) {
    if (i > count) return 0;
    const PString& digits = p.params.params[i - 1];
    uint32_t n = 0;
    for (std::size_t k = 0; k < digits.size() && n <= 255; ++k) n = n * 10 + (digits[k] - '0');
    return static_cast<uint8_t>(std::min<uint32_t>(n, 255));
}

uint32_t rgb_of(uint8_t r, uint8_t g, uint8_t b) {
    return uint32_t{r} << 16 | uint32_t{g} << 8 | b;
}

// The 256-colour palette: 0-15 the VGA's 16 colours in ANSI order, 16-231 the 6x6x6 cube,
// 232-255 the 24 greys.
uint32_t indexed_colour(uint8_t n) {
    if (n < 16) return vga_colour(kPcColour[n & 7] | (n & 8));
    if (n >= 232) {
        const uint8_t v = static_cast<uint8_t>(8 + 10 * (n - 232));
        return rgb_of(v, v, v);
    }
    constexpr std::array<uint8_t, 6> kLevel = {0, 95, 135, 175, 215, 255};
    const int c = n - 16;
    return rgb_of(kLevel[c / 36], kLevel[c / 6 % 6], kLevel[c % 6]);
}

void set_colour(Program& p, bool background, uint32_t rgb) {
    const uint16_t n = colour_number(p.colours, rgb);
    (background ? p.colours.background : p.colours.foreground) = n;
}

// 38 or 48 at parameter i: 2;R;G;B or 5;N follows. Gives the last parameter taken; a selector
// other than 2 or 5 is taken and has no effect.
int extended_colour(Program& p, bool background, int i, int count) {
    const uint16_t kind = i < count ? param_value(p, i + 1) : 0;
    if (kind == 2) {
        set_colour(p, background,
                   rgb_of(colour_value(p, i + 2, count), colour_value(p, i + 3, count),
                          colour_value(p, i + 4, count)));
        return i + 4;
    }
    if (kind == 5) {
        set_colour(p, background, indexed_colour(colour_value(p, i + 2, count)));
        return i + 2;
    }
    return i + 1;
}

// 38 or 48 at parameter i with sub-parameters (T.416's colon forms): 2:CS:R:G:B with the
// colour space's id, 2:R:G:B without it as many programs write it, or 5:N. Gives the last
// sub-parameter; all of them are taken whatever they say.
int extended_colour_subs(Program& p, bool background, int i, int count) {
    int last = i;
    while (last < count && p.params.param_sub[last]) ++last;
    const uint16_t kind = param_value(p, i + 1);
    if (kind == 2) {
        const int r = last - i >= 5 ? i + 3 : i + 2;
        set_colour(p, background,
                   rgb_of(colour_value(p, r, last), colour_value(p, r + 1, last),
                          colour_value(p, r + 2, last)));
    } else if (kind == 5) {
        set_colour(p, background, indexed_colour(colour_value(p, i + 2, last)));
    }
    return last;
}

// In the extended view, the 24-bit colours: 38 and 48 set them, 39 and 49 give the colour back
// to the attribute, and the codes that set the attribute's colours do so too. False for a code
// the DOS program's rules take.
bool extended_code(Program& p, uint16_t code, int& i, int count) {
    CellColours& c = p.colours;
    switch (code) {
        case 38:
        case 48:
            i = i < count && p.params.param_sub[i] ? extended_colour_subs(p, code == 48, i, count)
                                                   : extended_colour(p, code == 48, i, count);
            return true;
        case 39: c.foreground = kAttributeColour; return true;
        case 49: c.background = kAttributeColour; return true;
        default: break;
    }
    if (code == 0) c.foreground = c.background = kAttributeColour;
    if (code >= 30 && code <= 37) c.foreground = kAttributeColour;
    if (code >= 40 && code <= 47) c.background = kAttributeColour;
    return false;
}

} // namespace

void apply_graphic_rendition(Program& p) {
    // Only the 128 parameters the table holds take part; later ones were dropped on reading.
    int count = std::min<int>(p.params.param_count, 128);
    for (int i = 1; i <= count; ++i) {
        // A sub-parameter that its code did not take (4:3, a curly underline) does nothing.
        if (p.params.param_sub[i - 1]) continue;
        const uint16_t code = param_value(p, i);
        if (p.profile.extended && extended_code(p, code, i, count)) continue;
        apply_code(p, code);
    }
}

void apply_true_colour(Program& p) {
    const int count = std::min<int>(p.params.param_count, 128);
    const uint16_t which = param_value(p, 1);
    if (which > 1) return;
    set_colour(
        p, which == 0,
        rgb_of(colour_value(p, 2, count), colour_value(p, 3, count), colour_value(p, 4, count)));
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
