// The video kit: retrace wait, palette fade and text output into an 80x25 cell image.
#include "program/screen/video_kit.h"

#include "pc/devices/ports.h"
#include "program/records/program.h"

#include <array>

// kListScreenSegment stands for the buffer in p.list_screen; other values are looked up in the
// machine's memory.
uint8_t* screen_at_segment(Program& p, uint16_t segment) {
    if (segment == kListScreenSegment) return p.list_screen;
    return p.m.segment(segment);
}

void wait_vertical_retrace(Program& p) {
    // A retrace already under way is waited out first, so the return comes at the start of a new
    // one.
    while (p.m.in8(port::kInputStatus1) & input_status1::kVerticalRetrace) {
    }
    while (!(p.m.in8(port::kInputStatus1) & input_status1::kVerticalRetrace)) {
    }
}

// Moves each component one step per pass, so the largest difference sets the length: from 63 to 0
// takes 63 passes, then one that finds nothing to change. Each pass spans two retraces, with half
// the palette written after each.
void fade_palette_to(Program& p, const uint8_t* target) {
    std::array<uint8_t, 768> work{};
    // The DAC advances its index by itself, so one index write serves both halves.
    p.m.out8(port::kDacReadIndex, 0);
    for (int i = 0; i < 384; ++i) work[i] = p.m.in8(port::kDacData);
    wait_vertical_retrace(p);
    for (int i = 384; i < 768; ++i) work[i] = p.m.in8(port::kDacData);
    bool changed = true;
    while (changed) {
        changed = false;
        for (int i = 0; i < 768; ++i) {
            if (work[i] < target[i]) {
                ++work[i];
                changed = true;
            } else if (work[i] > target[i]) {
                --work[i];
                changed = true;
            }
        }
        p.m.out8(port::kDacWriteIndex, 0);
        wait_vertical_retrace(p);
        for (int i = 0; i < 384; ++i) p.m.out8(port::kDacData, work[i]);
        wait_vertical_retrace(p);
        for (int i = 384; i < 768; ++i) p.m.out8(port::kDacData, work[i]);
    }
}

void set_write_colours(Program& p, uint16_t foreground, uint16_t background) {
    p.kit.write_foreground = foreground & 0xFF;
    p.kit.write_background = background & 0xFF;
}

void write_text_at(Program& p, int column, int row, const PString& text) {
    uint8_t* screen = screen_at_segment(p, p.kit.target_segment);
    uint8_t attr = static_cast<uint8_t>(p.kit.write_background * 16 + p.kit.write_foreground);
    // Columns and rows count from 1: column 80 of row 25 gives 3998, the last cell. Text past
    // column 80 runs on into the next row.
    int offset = (row - 1) * 160 + (column - 1) * 2;
    for (std::size_t i = 0; i < text.size(); ++i, offset += 2) {
        if (offset < 0 || offset + 1 >= 4000) continue; // a text never runs off the image
        screen[offset] = text[i];
        screen[offset + 1] = attr;
    }
}

void set_background_run(Program& p, int column, int row, int count, uint8_t value) {
    uint8_t* screen = screen_at_segment(p, p.kit.target_segment);
    int offset = (row - 1) * 160 + (column - 1) * 2 + 1;
    for (int i = 0; i < count; ++i, offset += 2) {
        if (offset < 0 || offset >= 4000) continue;
        // Only the high four bits of value count: attribute 07h with value 10h becomes 17h,
        // keeping the character's foreground.
        screen[offset] = static_cast<uint8_t>((screen[offset] & 0x0F) | (value & 0xF0));
    }
}

// The choice holds for later write_text_at and set_background_run calls until it is changed.
void select_target_screen(Program& p, uint16_t segment) {
    p.kit.target_segment = segment;
}
