// Interrupt 10h: the cursor type and the character generator's fonts.
#include "pc/bios/video_bios.h"

#include "pc/bios/rom_fonts.h"
#include "pc/machine.h"
#include "pc/runtime/cp437.h"

namespace {

constexpr int kDisplayLines = 400; // the scan lines of mode 3's 70 Hz frame

// Programs the CRT controller for characters of the given height, as the BIOS does after a
// font load with AL=1xh, and notes the rows and height in the BIOS data area.
void set_character_height(Machine& m, int height) {
    // Heights outside 1 to 32 change nothing: this keeps zero out of the division below and height
    // - 1 within 0 to 31. A user font with BH=0 and AL=10h gets this far.
    if (height < 1 || height > 32) return;
    const int rows = kDisplayLines / height;
    // The display ends with the last whole row. Height 14 gives 28 rows and end 391 (187h): 87h
    // goes to the end register, and bit 8 to the overflow register.
    const int end = rows * height - 1;
    Crtc& c = m.crtc;
    c.reg[crtc_reg::kMaxScanLine] = static_cast<uint8_t>(
        (c.reg[crtc_reg::kMaxScanLine] & ~crtc_bits::kMaxScanLineMask) | (height - 1));
    c.reg[crtc_reg::kVerticalDisplayEnd] = static_cast<uint8_t>(end & 0xFF);
    // The overflow register also holds other bits, so only the two belonging to the display end
    // are replaced.
    c.reg[crtc_reg::kOverflow] =
        static_cast<uint8_t>((c.reg[crtc_reg::kOverflow] & ~(crtc_bits::kVerticalDisplayEnd8 |
                                                             crtc_bits::kVerticalDisplayEnd9)) |
                             (end & 0x100 ? crtc_bits::kVerticalDisplayEnd8 : 0) |
                             (end & 0x200 ? crtc_bits::kVerticalDisplayEnd9 : 0));
    // The cursor takes the last two lines, 14 and 15 at height 16. Bit 5 is kept, so a hidden
    // cursor stays hidden.
    c.reg[crtc_reg::kCursorStart] = static_cast<uint8_t>((c.reg[crtc_reg::kCursorStart] & 0x20) |
                                                         (height > 2 ? height - 2 : 0));
    c.reg[crtc_reg::kCursorEnd] = static_cast<uint8_t>(height - 1);
    m.bios.bytes[bios_data::kRowsLessOne] = static_cast<uint8_t>(rows - 1);
    m.bios.bytes[bios_data::kCharacterHeight] = static_cast<uint8_t>(height);
    m.bios.bytes[bios_data::kCharacterHeight + 1] = 0;
}

void character_generator_call(Machine& m, Regs& r) {
    const uint8_t fn = r.al() & 0x0F;
    const bool set_height = (r.al() & 0xF0) == 0x10;
    // Only AL=00h to 1Fh get past this test.
    if ((r.al() & 0xE0) != 0 || (r.al() & 0xF0) > 0x10) return;
    const int map = r.bl() & 7;
    int height = 0;
    switch (fn) {
        case 0x00: {
            height = r.bh();
            // BH may exceed 32: the loader clamps its own copy, while set_character_height ignores
            // such a height.
            character_generator_load(m.characters, map, r.es_bp, r.dx, r.cx, height,
                                     r.font_characters);
            break;
        }
        case 0x01:
        case 0x02:
        case 0x04: {
            height = fn == 0x01 ? 14 : fn == 0x02 ? 8 : 16;
            character_generator_load(m.characters, map, rom_font(height), 0, 256, height,
                                     kCp437ToUnicode.data());
            break;
        }
        case 0x03:
            // Returns at once, as no font was loaded and height is still 0; AL=13h changes
            // nothing.
            if (!set_height) m.sequencer.reg[sequencer_reg::kCharacterMapSelect] = r.bl() & 0x3F;
            return;
        default: return;
    }
    if (set_height) set_character_height(m, height);
}

} // namespace

void video_bios(Machine& m, Regs& r) {
    if (r.ah() == 0x01) {
        m.crtc.reg[crtc_reg::kCursorStart] = r.ch();
        m.crtc.reg[crtc_reg::kCursorEnd] = r.cl();
    } else if (r.ah() == 0x11) {
        character_generator_call(m, r);
    }
}
