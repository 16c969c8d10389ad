// The ANSI interpreter: one pass over the picture bytes, each step acting on the byte last
// fetched, writing cells into the render buffer and moving the cursor within its window.
#include "program/ansi/interpreter.h"

#include "pc/runtime/console.h"
#include "pc/runtime/utf8.h"
#include "program/ansi/rendition.h"
#include "program/ansi/utf8_art.h"
#include "program/records/buffer_growth.h"
#include "program/records/cell_colours.h"
#include "program/records/program.h"
#include "program/screen/markup.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstring>

namespace {

constexpr uint8_t kEsc = 0x1B;
constexpr uint8_t kSub = 0x1A;
constexpr uint8_t kCr = 0x0D;
constexpr uint8_t kLf = 0x0A;
constexpr uint8_t kBs = 0x08;
constexpr int kParamSlots = 128;
constexpr int kMaxDigits = 255;

// The picture's last index plus one: the loaded bytes, in the extended view up to where its art
// ends. The loader admits at most the profile's largest picture; the cut keeps the one-byte
// look-ahead of next_byte inside the load buffer whatever load_length holds.
uint32_t data_end(const Program& p) {
    return std::min({p.load_length, p.layout.art_bytes, p.load_size - 1});
}

// True once `current` came from at or beyond the end of the data: a sequence that reaches this
// point was cut off by the end of the file and is dropped unfinished. The run's limit is the
// data's end, or in an interpretation in parts the part's limit where that lies before it: a
// step cut there is marked held, to be taken again whole by the next part.
bool past_end(Program& p) {
    if (p.run.read_pos <= p.run.limit) return false;
    if (p.run.limit < data_end(p)) p.run.held = true;
    return true;
}

// Cursor arithmetic is done in 64 bits and stored back saturated, so no sequence of forward
// moves (which can push the column far past the window) ever overflows the 32-bit fields.
int32_t to_int32(int64_t v) {
    return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
}

bool is_digit(uint8_t c) {
    return c >= '0' && c <= '9';
}

void cursor_up(InterpreterState& s, int64_t n) {
    s.cursor_y = to_int32(std::max<int64_t>(int64_t{s.cursor_y} - n, s.min_y));
}

void cursor_down(InterpreterState& s, int64_t n) {
    s.cursor_y = to_int32(std::min<int64_t>(int64_t{s.cursor_y} + n, s.max_y));
}

void cursor_back(InterpreterState& s, int64_t n) {
    s.cursor_x = to_int32(std::max<int64_t>(int64_t{s.cursor_x} - n, s.min_x));
}

// Forward by n; past the right bound the count runs on, once, into the next row.
void cursor_forward(InterpreterState& s, int64_t n) {
    int64_t x = int64_t{s.cursor_x} + n;
    if (x > s.max_x) {
        x = int64_t{s.min_x} + (x - s.max_x - 1);
        if (s.cursor_y < s.max_y) ++s.cursor_y;
    }
    s.cursor_x = to_int32(x);
}

// Forward by one, as the parameterless sequence moves: past the right bound the cursor goes to
// the left bound of the next row, wherever beyond the bound the column stood (a column left far
// past the window by a large count does not run on a second time).
void cursor_forward_one(InterpreterState& s) {
    if (int64_t{s.cursor_x} + 1 > s.max_x) {
        s.cursor_x = s.min_x;
        if (s.cursor_y < s.max_y) ++s.cursor_y;
    } else {
        ++s.cursor_x;
    }
}

// The parameters without their sub-parameters, the later ones moved down into their places.
void drop_sub_parameters(ParamTable& t) {
    const int slots = std::min<int>(t.param_count, kParamSlots);
    int kept = 0;
    for (int i = 0; i < slots; ++i) {
        if (t.param_sub[i]) continue;
        if (kept != i) {
            t.params[kept] = t.params[i];
            t.param_present[kept] = t.param_present[i];
            t.param_sub[kept] = false;
        }
        ++kept;
    }
    for (int i = kept; i < slots; ++i) {
        t.params[i].clear();
        t.param_present[i] = false;
        t.param_sub[i] = false;
    }
    t.param_count = static_cast<uint16_t>(t.param_count - (slots - kept));
}

// The parameter table emptied for the next sequence: one parameter, absent.
void empty_parameters(ParamTable& t) {
    for (int i = 0; i < t.filled; ++i) {
        t.params[i].clear();
        t.param_present[i] = false;
        t.param_sub[i] = false;
    }
    t.param_count = 1;
}

// Erase in line, as DOS's console driver does it: 0 from the cursor to the end of the row, 1
// from its start to the cursor, 2 the whole row; the erased cells become blanks in the current
// attribute and colours. The cursor stays.
void erase_in_line(Program& p, uint16_t how) {
    InterpreterState& s = p.interp;
    if (how > 2 || s.cursor_y < 0) return;
    const int32_t from = how == 0 ? std::max(s.cursor_x, s.min_x) : s.min_x;
    const int32_t to = how == 1 ? std::min(s.cursor_x, s.max_x) : s.max_x;
    const int32_t x = s.cursor_x, y = s.cursor_y;
    const bool wrap = s.wrap;
    const uint8_t current = p.run.current;
    p.run.current = ' ';
    s.wrap = false; // write_cell moves the cursor on; it is put back below
    for (int32_t c = from; c <= to; ++c) {
        s.cursor_x = c;
        s.cursor_y = y;
        write_cell(p);
    }
    s.cursor_x = x;
    s.cursor_y = y;
    s.wrap = wrap;
    p.run.current = current;
}

// ECMA-48's intermediate bytes (space to slash) between the parameters and the final byte.
bool is_intermediate(uint8_t c) {
    return c >= 0x20 && c <= 0x2F;
}

// A sequence with intermediate bytes, at its final byte (the extended view). Only font
// selection (ESC[slot;font D with a space) is written by art, for terminals that load fonts;
// it and every other such sequence are taken whole and leave the picture's own font.
void sequence_with_intermediates(Program& p) {
    next_byte(p);
}

// ESC [ followed by a digit or a semicolon: collect the parameters, then act on the final
// character, which is consumed whatever it is.
void sequence_with_parameters(Program& p) {
    ParamTable& t = p.params;
    empty_parameters(t);
    // The extended view reads a colon as ECMA-48's separator of sub-parameters.
    const bool colons = p.profile.extended;
    bool subs = false;
    while (is_digit(p.run.current) || p.run.current == ';' || (colons && p.run.current == ':')) {
        if (p.run.current == ';' || p.run.current == ':') {
            // Parameters past the 128th are dropped: the count goes on, their digits go nowhere.
            if (t.param_count < UINT16_MAX) ++t.param_count;
            if (p.run.current == ':' && t.param_count <= kParamSlots) {
                t.param_sub[t.param_count - 1] = true;
                subs = true;
            }
        } else if (t.param_count <= kParamSlots) {
            PString& digits = t.params[t.param_count - 1];
            if (digits.size() < kMaxDigits) digits.push_back(p.run.current);
            t.param_present[t.param_count - 1] = true;
        }
        t.filled = std::min<uint16_t>(t.param_count, kParamSlots);
        next_byte(p);
        if (past_end(p)) return;
    }

    // The extended view reads ECMA-48's intermediate bytes before the final byte.
    if (p.profile.extended && is_intermediate(p.run.current)) {
        while (is_intermediate(p.run.current)) {
            next_byte(p);
            if (past_end(p)) return;
        }
        sequence_with_intermediates(p);
        return;
    }
    // Only graphic rendition has sub-parameters that mean something; the other finals see the
    // parameters without them.
    if (subs && p.run.current != 'm') drop_sub_parameters(t);
    InterpreterState& s = p.interp;
    uint16_t n = param_value(p, 1);
    // The extended view takes HVP (f) as the cursor position it is, and erase in line (K).
    uint8_t final = p.run.current;
    if (p.profile.extended && final == 'f') final = 'H';
    if (p.profile.extended && final == 'K') {
        erase_in_line(p, n);
        next_byte(p);
        return;
    }
    switch (final) {
        case 'm': apply_graphic_rendition(p); break;
        case 'A': cursor_up(s, n); break;
        case 'B': cursor_down(s, n); break;
        case 'C': cursor_forward(s, n); break;
        case 'D': cursor_back(s, n); break;
        case 'H': {
            if (t.param_present[0]) {
                s.cursor_y = std::clamp<int32_t>(int32_t{n} - 1, s.min_y, s.max_y);
            } else {
                s.cursor_y = s.min_y;
            }
            if (t.param_present[1]) {
                s.cursor_x = std::clamp<int32_t>(int32_t{param_value(p, 2)} - 1, s.min_x, s.max_x);
            } else {
                s.cursor_x = s.min_x;
            }
            break;
        }
        case 'J':
            if (n == 2) clear_picture(p);
            break;
        case kCr: s.cursor_x = s.min_x; break;
        case 't':
            if (p.profile.extended) apply_true_colour(p);
            break;
        default: break;
    }
    next_byte(p);
}

// ESC [ ? in the extended view: the mode numbers up to h (set) or l (reset), all consumed.
// Mode 7 is line wrap, mode 33 iCE colours; other modes have no effect. A sequence that ends in
// anything else is dropped, and that character is left for the next step.
void private_mode_extended(Program& p) {
    std::array<uint32_t, 16> modes{};
    std::size_t count = 1;
    next_byte(p); // the ?
    while (is_digit(p.run.current) || p.run.current == ';') {
        if (past_end(p)) return;
        if (p.run.current == ';') {
            if (count < modes.size()) ++count;
        } else {
            uint32_t& n = modes[count - 1];
            n = std::min<uint32_t>(n * 10 + (p.run.current - '0'), 100000);
        }
        next_byte(p);
    }
    if (past_end(p)) return;
    const uint8_t final = p.run.current;
    if (final != 'h' && final != 'l') return;
    for (std::size_t i = 0; i < count; ++i) {
        if (modes[i] == 7) p.interp.wrap = final == 'h';
        if (modes[i] == 33) p.layout.ice = final == 'h';
    }
    next_byte(p);
}

// ESC [ ? : the mode number has no effect; only what the mode syntax takes is consumed.
void private_mode(Program& p) {
    if (p.profile.private_modes) {
        private_mode_extended(p);
        return;
    }
    next_byte(p); // the ?
    if (past_end(p)) return;
    uint8_t c = p.run.current;
    if (c >= '0' && c <= '7') {
        next_byte(p);
        if (past_end(p)) return;
        if (p.run.current == 'h' || p.run.current == 'l') next_byte(p);
    } else if (c == 'h') {
        next_byte(p);
    }
}

// `current` is the character right after ESC [ and is neither a digit nor a semicolon.
void sequence_without_parameters(Program& p) {
    InterpreterState& s = p.interp;
    uint8_t final = p.run.current;
    // The extended view reads the parameterless forms of rendition (a reset), erase in line and
    // HVP as those with their parameters left out.
    if (p.profile.extended && (final == 'm' || final == 'K')) {
        empty_parameters(p.params);
        if (final == 'm') apply_graphic_rendition(p);
        if (final == 'K') erase_in_line(p, 0);
        next_byte(p);
        return;
    }
    if (p.profile.extended && final == 'f') final = 'H';
    switch (final) {
        case 's':
            s.saved_x = s.cursor_x;
            s.saved_y = s.cursor_y;
            break;
        case 'u':
            s.cursor_x = s.saved_x;
            s.cursor_y = s.saved_y;
            break;
        case 'A': cursor_up(s, 1); break;
        case 'B': cursor_down(s, 1); break;
        case 'C': cursor_forward_one(s); break;
        case 'D': cursor_back(s, 1); break;
        case 'H':
            s.cursor_x = s.min_x;
            s.cursor_y = s.min_y;
            break;
        case 'J': clear_picture(p); break;
        case '?': private_mode(p); return;
        default: return; // left for the next step as ordinary input
    }
    next_byte(p);
}

void escape(Program& p) {
    p.interp.row_filled = false;
    next_byte(p);
    if (past_end(p)) return;
    InterpreterState& s = p.interp;
    switch (p.run.current) {
        case '[':
            next_byte(p);
            if (past_end(p)) return;
            if (is_digit(p.run.current) || p.run.current == ';') {
                sequence_with_parameters(p);
            } else {
                sequence_without_parameters(p);
            }
            break;
        case kCr:
        case kLf: break; // the ESC is dropped; the next step takes the CR or LF
        case 'u':
            s.cursor_x = s.saved_x;
            s.cursor_y = s.saved_y;
            next_byte(p);
            break;
        default: report_unknown_escape(p, p.run.current); break;
    }
}

// A character of two bytes or more in art read as UTF-8, at its first byte: written as the code
// page's byte of that glyph. A byte that begins no well-formed character is written as itself
// (its code page glyph), and so is an incomplete character at the art's end; one cut by the
// part's limit waits for the next part.
void utf8_character(Program& p) {
    const uint32_t at = p.run.read_pos - 1;
    const uint32_t end = std::min(p.run.limit, data_end(p));
    const std::string_view rest(reinterpret_cast<const char*>(p.load_buffer + at), end - at);
    const Utf8Char c = utf8_next(rest);
    if (c.kind == Utf8Char::kIncomplete && end < data_end(p)) {
        p.run.held = true;
        return;
    }
    if (c.kind == Utf8Char::kChar) {
        p.run.current = utf8_art_cell(c.code);
        p.run.read_pos += static_cast<uint32_t>(c.length - 1);
    }
    p.interp.row_filled = false;
    write_cell(p);
}

void ordinary_input(Program& p) {
    InterpreterState& s = p.interp;
    if (p.layout.utf8 && p.run.current >= 0x80) {
        utf8_character(p);
        if (!p.run.held) next_byte(p);
        return;
    }
    const bool after_full_row = s.row_filled && p.layout.text_lines;
    s.row_filled = false;
    switch (p.run.current) {
        case kLf:
            // In a text file the line that filled the row has already gone on to the next.
            if (!after_full_row && s.cursor_y < s.max_y) ++s.cursor_y;
            if (p.profile.line_feed_returns) s.cursor_x = s.min_x;
            break;
        case kCr:
            s.cursor_x = s.min_x;
            s.row_filled = after_full_row; // CR LF is one line break
            break;
        case kBs:
            if (s.cursor_x > s.min_x) --s.cursor_x;
            break;
        case kSub: p.run.done = true; break;
        default: write_cell(p); break;
    }
    next_byte(p);
}

} // namespace

void next_byte(Program& p) {
    p.run.current = p.load_buffer[p.run.read_pos];
    ++p.run.read_pos;
}

void write_cell(Program& p) {
    InterpreterState& s = p.interp;
    int64_t offset = int64_t{s.cursor_y} * line_bytes(p.layout) + int64_t{s.cursor_x} * 2;
    // In the extended view the render buffer grows with the picture, up to its bound.
    if (p.profile.extended && offset >= 0 && offset + 1 >= p.render_size &&
        offset + 2 <= p.profile.render_bytes_limit) {
        reserve_render_buffer(p, static_cast<uint32_t>(offset + 2));
    }
    // A cell that would fall outside the render buffer (only after a forward move has left the
    // column far beyond the window) is dropped; the cursor still advances and wraps.
    if (offset >= 0 && offset + 1 < p.render_size) {
        p.render_buffer[offset] = p.run.current;
        p.render_buffer[offset + 1] = s.attribute;
        if (p.colours.used)
            record_cell_colours(p.colours, static_cast<uint32_t>(offset / 2),
                                p.profile.render_bytes_limit / 2);
    }
    if (s.cursor_x < INT32_MAX) ++s.cursor_x;
    if (s.cursor_x > s.max_x) {
        if (!s.wrap) {
            s.cursor_x = s.max_x; // line wrap off: the last column is written over
            return;
        }
        s.cursor_x = s.min_x;
        if (s.cursor_y < s.max_y) ++s.cursor_y;
        s.row_filled = true;
    }
}

void clear_picture(Program& p) {
    std::memset(p.render_buffer, 0, p.render_size);
    std::fill(p.colours.cells.begin(), p.colours.cells.end(), 0);
    con_clear(p.m);
    hide_cursor(p);
    p.interp.cursor_x = p.interp.min_x;
    p.interp.cursor_y = p.interp.min_y;
    p.run.lowest_row = p.interp.min_y;
}

uint16_t param_value(const Program& p, int i) {
    if (i < 1 || i > kParamSlots) return 0;
    const PString& digits = p.params.params[i - 1];
    uint64_t n = 0;
    for (std::size_t k = 0; k < digits.size(); ++k) {
        n = n * 10 + (digits[k] - '0');
        if (n >= (uint64_t{1} << 31)) return 0;
    }
    return static_cast<uint16_t>(n & 0xFFFF);
}

void interpret_picture(Program& p) {
    interpret_begin(p);
    interpret_until(p, UINT32_MAX);
}

void interpret_begin(Program& p) {
    p.run.done = false;
    p.run.read_pos = 0;
    p.run.open = true;
    p.run.lowest_row = p.interp.cursor_y;
    p.interp.row_filled = false;
    p.rendered_rows = 0;
    next_byte(p);
}

bool interpret_until(Program& p, uint32_t limit) {
    p.run.limit = std::min(limit, data_end(p));
    p.run.held = false;
    while (!p.run.done && !past_end(p)) {
        const uint32_t step_start = p.run.read_pos;
        if (p.run.current == kEsc) {
            escape(p);
        } else {
            ordinary_input(p);
        }
        if (p.run.held) {
            // Cut by the limit before it acted: taken again from its first byte next time.
            p.run.read_pos = step_start - 1;
            next_byte(p);
            break;
        }
        int64_t y = p.interp.cursor_y;
        if (y > int64_t{p.rendered_rows}) p.rendered_rows = static_cast<uint32_t>(y);
        p.run.lowest_row = std::max(p.run.lowest_row, p.interp.cursor_y);
    }
    p.run.limit = UINT32_MAX;
    const bool finished = p.run.done || p.run.read_pos > data_end(p);
    if (finished) p.run.open = false;
    return finished;
}

uint32_t interpreted_bytes(const Program& p) {
    return std::min(p.run.read_pos - 1, data_end(p));
}
