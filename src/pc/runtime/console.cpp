// The console on text video memory at B800h, with the PC's rules for control characters,
// wrap and scroll, and Ctrl-Break acted on at the next key read or write.
#include "pc/runtime/console.h"

#include "pc/clock.h"
#include "pc/machine.h"
#include "pc/runtime/run_error.h"

#include <cstring>
#include <initializer_list>

namespace {

// Keeps a 1-based cursor in Machine::console and turns bytes into character and attribute pairs in
// text memory. Written text goes through con_check_break and then put_char, which wraps, scrolls
// by way of line_feed, passes the cursor on to the CRTC and counts activity. Key reads and delays
// wait by calling m.poll, so input and frames go on meanwhile. console_start takes the cursor and
// attribute over from the screen, so it belongs before the first write.
constexpr int kColumns = 80;
constexpr int kRows = 25;

void place_hardware_cursor(Machine& m) {
    crtc_set_cursor_location(
        m.crtc, static_cast<uint16_t>((m.console.row - 1) * kColumns + m.console.col - 1));
}

void scroll_up(Machine& m) {
    uint8_t* v = m.vram.bytes.data();
    // Source and destination overlap, hence memmove: rows 2-25 (24 * 160 = 3840 bytes) move up by
    // 160 bytes.
    std::memmove(v, v + kColumns * 2, (kRows - 1) * kColumns * 2);
    uint8_t* last = v + (kRows - 1) * kColumns * 2;
    for (int c = 0; c < kColumns; ++c) {
        last[c * 2] = 0x20;
        last[c * 2 + 1] = m.console.attr;
    }
}

void line_feed(Machine& m) {
    if (m.console.row < kRows) {
        ++m.console.row;
    } else {
        scroll_up(m);
    }
}

void put_char(Machine& m, uint8_t c) {
    Console& con = m.console;
    if (con.transcript) con.transcript->push_back(static_cast<char>(c));
    switch (c) {
        case 0x07: ++con.bells; break;
        case 0x08:
            if (con.col > 1) --con.col;
            break;
        case 0x0D: con.col = 1; break;
        case 0x0A: line_feed(m); break;
        default: {
            uint8_t* cell = m.vram.bytes.data() + ((con.row - 1) * kColumns + con.col - 1) * 2;
            cell[0] = c;
            cell[1] = con.attr;
            // The wrap comes at once, not with the next character: writing at column 80 of row 25
            // scrolls the screen.
            if (++con.col > kColumns) {
                con.col = 1;
                line_feed(m);
            }
        }
    }
    place_hardware_cursor(m);
    ++m.activity;
}

} // namespace

// Acts on a pending Ctrl-Break: empties the buffer, writes "^C" and a line break, ends the run.
void con_check_break(Machine& m) {
    if (!m.keyboard.break_flag) return;
    // Cleared before the echo, which uses put_char because con_write_char would check for the
    // break again. program_exit throws, so the caller's write or read never completes.
    m.keyboard.break_flag = false;
    keyboard_flush(m.keyboard);
    m.console.pending_scan = false;
    for (uint8_t c : {'^', 'C', '\r', '\n'}) put_char(m, c);
    program_exit(255);
}

void console_start(Machine& m) {
    uint16_t loc = crtc_cursor_location(m.crtc);
    // A cursor location outside the 2000 cells starts at the top left. Otherwise location 165
    // gives column 6, row 3.
    if (loc >= kColumns * kRows) loc = 0;
    m.console.col = loc % kColumns + 1;
    m.console.row = loc / kColumns + 1;
    // Bit 7 is masked off, so 87h under the cursor becomes 07h.
    m.console.attr = m.vram.bytes[loc * 2 + 1] & 0x7F;
    m.console.start_attr = m.console.attr;
    m.console.pending_scan = false;
}

void con_clear(Machine& m) {
    uint8_t* v = m.vram.bytes.data();
    for (int i = 0; i < kColumns * kRows; ++i) {
        v[i * 2] = 0x20;
        v[i * 2 + 1] = m.console.attr;
    }
    m.console.col = 1;
    m.console.row = 1;
    place_hardware_cursor(m);
    ++m.activity;
}

void con_goto(Machine& m, int col, int row) {
    if (col < 1 || col > kColumns || row < 1 || row > kRows) return;
    m.console.col = col;
    m.console.row = row;
    place_hardware_cursor(m);
    ++m.activity;
}

uint16_t con_write_char(Machine& m, uint8_t c) {
    con_check_break(m);
    put_char(m, c);
    return 0;
}

void con_write(Machine& m, std::string_view text) {
    for (char c : text) con_write_char(m, static_cast<uint8_t>(c));
}

void con_newline(Machine& m) {
    con_write_char(m, '\r');
    con_write_char(m, '\n');
}

bool con_key_pressed(Machine& m) {
    m.poll();
    return m.console.pending_scan || keyboard_waiting(m.keyboard);
}

uint8_t con_read_key(Machine& m) {
    con_check_break(m);
    if (m.console.pending_scan) {
        m.console.pending_scan = false;
        return m.console.scan;
    }
    // The break is checked again after the wait, since it may arrive during a poll; the key just
    // taken is then dropped.
    KeyStroke s;
    while (!keyboard_pop(m.keyboard, s)) m.poll();
    ++m.activity; // a key taken is something happening: a loop emptying the buffer never sleeps
    con_check_break(m);
    // An extended key takes two reads: 0 now, its scan code next. Until then con_key_pressed stays
    // true.
    if (s.ch == 0) {
        m.console.pending_scan = true;
        m.console.scan = s.scan;
    }
    return s.ch;
}

void con_delay(Machine& m, int ms) {
    // Widened before multiplying: 3000 ms is 3,000,000,000 ns, too much for a 32-bit int.
    int64_t end = clock_now(m.clock) + static_cast<int64_t>(ms) * 1000000;
    while (clock_now(m.clock) < end) m.poll(end);
}

void con_text_mode3(Machine& m) {
    video_memory_blank(m.vram);
    crtc_mode3(m.crtc);
    // The mode set gives every VGA register and the ROM font back (blink, 9 dots, B800h).
    attribute_controller_mode3(m.attribute);
    sequencer_mode3(m.sequencer);
    graphics_controller_mode3(m.graphics);
    character_generator_mode3(m.characters);
    m.wide_text.reset();
    m.full_screen_view = false;
    dac_default(m.dac);
    m.console.attr = m.console.start_attr;
    m.console.col = 1;
    m.console.row = 1;
    m.bios.bytes[0x49] = 0x03;
    ++m.activity;
}
