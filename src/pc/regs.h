// The register block of a software interrupt call (int 10h, 16h, 21h, 2Fh, 33h).
#pragma once

#include <cstdint>

struct Regs {
    uint16_t ax = 0, bx = 0, cx = 0, dx = 0, si = 0, di = 0;
    bool carry = false;
    bool zero = false; // the zero flag, as interrupt 16h function 01h answers
    // The far pointer ES:BP of the calls that take one (interrupt 10h AX=1100h/1110h: the font
    // table), as the address of the caller's bytes.
    const uint8_t* es_bp = nullptr;
    // With AX=1100h/1110h, the Unicode character each of the table's 256 bytes is drawn as, for
    // the frontends that show characters rather than dots (this PC's own addition to the call);
    // null: code page 437.
    const char32_t* font_characters = nullptr;
    // With interrupt 2Fh AX=1703h and the cells format: the cells to put on the clipboard (this
    // PC's own form of the data ES:BX points to).
    const struct ClipboardCells* clipboard = nullptr;

    uint8_t ah() const { return ax >> 8; }
    uint8_t al() const { return ax & 0xFF; }
    uint8_t bh() const { return bx >> 8; }
    uint8_t bl() const { return bx & 0xFF; }
    uint8_t ch() const { return cx >> 8; }
    uint8_t cl() const { return cx & 0xFF; }
    void set_ah(uint8_t v) { ax = static_cast<uint16_t>((ax & 0x00FF) | (v << 8)); }
    void set_al(uint8_t v) { ax = static_cast<uint16_t>((ax & 0xFF00) | v); }
};
