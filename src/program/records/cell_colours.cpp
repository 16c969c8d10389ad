// The side table of 24-bit cell colours.
#include "program/records/cell_colours.h"

#include "pc/devices/dac.h"

#include <algorithm>
#include <array>

namespace {

// Gives each 24-bit colour a 16-bit number and notes, cell by cell, which numbers apply. The first
// colour_number call seeds the table through start; record_cell_colours then packs the table's
// current foreground and background numbers into the cell's entry. The 16 VGA colours, worked out
// once from the default DAC, are both the seed and the fallback when the table is full.
const std::array<uint32_t, 16>& vga_colours() {
    static const std::array<uint32_t, 16> colours = [] {
        Dac dac;
        dac_default(dac);
        std::array<uint32_t, 16> c{};
        for (int i = 0; i < 16; ++i) {
            uint32_t v = 0;
            for (int k = 0; k < 3; ++k) {
                const uint32_t d = dac.rgb[3 * kTextPaletteRegisters[i] + k];
                // Widens 6 bits to 8 by repeating the top two at the bottom, so 63 becomes 255 and
                // 42 becomes 170.
                v = v << 8 | (d << 2 | d >> 4);
            }
            c[i] = v;
        }
        return c;
    }();
    return colours;
}

long distance(uint32_t a, uint32_t b) {
    long d = 0;
    for (int shift = 0; shift < 24; shift += 8) {
        const long x =
            static_cast<long>((a >> shift) & 0xFF) - static_cast<long>((b >> shift) & 0xFF);
        d += x * x;
    }
    return d;
}

void start(CellColours& t) {
    t.used = true;
    t.colour.assign(1, 0);
    for (int i = 0; i < kVgaColours; ++i) {
        t.colour.push_back(vga_colours()[i]);
        t.number.emplace(vga_colours()[i], static_cast<uint16_t>(i + 1));
    }
}

} // namespace

uint32_t vga_colour(int pc_colour) {
    return vga_colours()[pc_colour & 15];
}

void reset_cell_colours(CellColours& t) {
    t = CellColours{};
}

uint16_t colour_number(CellColours& t, uint32_t rgb) {
    if (!t.used) start(t);
    rgb &= 0xFFFFFF;
    if (auto it = t.number.find(rgb); it != t.number.end()) return it->second;
    // At size 65536 number 65535 is taken; the next would wrap to 0, the attribute's number.
    if (t.colour.size() > kMostColours) {
        int best = 0;
        for (int i = 1; i < kVgaColours; ++i)
            if (distance(rgb, vga_colours()[i]) < distance(rgb, vga_colours()[best])) best = i;
        return static_cast<uint16_t>(best + 1);
    }
    const auto n = static_cast<uint16_t>(t.colour.size());
    t.colour.push_back(rgb);
    t.number.emplace(rgb, n);
    return n;
}

void record_cell_colours(CellColours& t, uint32_t cell, uint32_t most_cells) {
    if (cell >= most_cells) return;
    if (cell >= t.cells.size()) {
        // A later resize fills skipped cells with this same 0; inside the table it must be
        // written, to replace an older colour.
        if (t.foreground == kAttributeColour && t.background == kAttributeColour) return;
        const std::size_t grown = std::max<std::size_t>(cell + 1, t.cells.size() * 2);
        t.cells.resize(std::min<std::size_t>(std::max<std::size_t>(grown, 4096), most_cells));
    }
    t.cells[cell] = uint32_t{t.background} << 16 | t.foreground;
}
