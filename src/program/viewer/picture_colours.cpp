// Fitting the 24-bit colours of a picture's cells into the DAC's 16 text colours.
#include "program/viewer/picture_colours.h"

#include "program/fonts/font_catalogue.h"
#include "program/formats/colour_fit.h"
#include "program/records/cell_colours.h"
#include "program/records/program.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <utility>
#include <vector>

namespace {

constexpr int kEntries = 16;
constexpr int kBackgroundEntries = 8; // with blink on, the attribute's background has 3 bits
constexpr uint8_t kBlink = 0x80;

// Which characters of the picture's font show no foreground dot, and which no background dot
// (every dot lit; with 9-dot letters only C0h-DFh repeat their eighth dot in the ninth).
struct Ink {
    std::array<bool, 256> blank{}, full{};
};

Ink font_ink(const PictureLayout& l) {
    const CatalogueFont& f = l.font ? *l.font : font_catalogue_vga();
    Ink ink;
    for (int ch = 0; ch < 256; ++ch) {
        const uint8_t* rows = f.glyphs + static_cast<std::ptrdiff_t>(ch) * f.height;
        ink.blank[ch] = std::all_of(rows, rows + f.height, [](uint8_t r) { return r == 0; });
        ink.full[ch] = std::all_of(rows, rows + f.height, [](uint8_t r) { return r == 0xFF; }) &&
                       (l.letter_spacing == 8 || (ch >= 0xC0 && ch <= 0xDF));
    }
    return ink;
}

int brightness(uint32_t rgb) {
    return static_cast<int>((rgb >> 16 & 0xFF) + (rgb >> 8 & 0xFF) + (rgb & 0xFF));
}

// The new place of each fitted entry, moved by swapping two places at a time.
struct Places {
    std::array<uint8_t, kEntries> of{};   // entry -> place
    std::array<uint8_t, kEntries> held{}; // place -> entry
    Places() {
        for (int i = 0; i < kEntries; ++i) of[i] = held[i] = static_cast<uint8_t>(i);
    }
    void swap_places(uint8_t a, uint8_t b) {
        std::swap(held[a], held[b]);
        of[held[a]] = a;
        of[held[b]] = b;
    }
};

} // namespace

std::vector<uint32_t> picture_cell_colours(const Program& p, bool visible_only) {
    const CellColours& t = p.colours;
    if (!t.used) return {};
    const uint64_t shown = uint64_t{p.rendered_rows + 1} * line_bytes(p.layout);
    const std::size_t cells = std::min<uint64_t>(p.render_size, shown) / 2;
    const std::size_t recorded = std::min(cells, t.cells.size());
    if (std::all_of(t.cells.begin(), t.cells.begin() + static_cast<std::ptrdiff_t>(recorded),
                    [](uint32_t e) { return e == 0; }))
        return {};

    // Two colours a cell, foreground then background; a part not seen stands as unwritten.
    const bool ice = p.layout.ice;
    Ink ink;
    if (visible_only) ink = font_ink(p.layout);
    const uint8_t* rb = p.render_buffer;
    std::vector<uint32_t> colours(2 * cells, kUnwrittenColour);
    for (std::size_t i = 0; i < cells; ++i) {
        const uint8_t ch = rb[2 * i], a = rb[2 * i + 1];
        const uint32_t e = i < recorded ? t.cells[i] : 0;
        if (ch == 0 && a == 0 && e == 0) continue;
        const uint16_t fg = e & 0xFFFF, bg = static_cast<uint16_t>(e >> 16);
        if (!ink.blank[ch]) colours[2 * i] = fg != kAttributeColour ? t.colour[fg] : vga_colour(a);
        if (!ink.full[ch])
            colours[2 * i + 1] =
                bg != kAttributeColour ? t.colour[bg] : vga_colour((a >> 4) & (ice ? 15 : 7));
    }
    return colours;
}

void fit_picture_colours(Program& p) {
    const std::vector<uint32_t> colours = picture_cell_colours(p, true);
    if (colours.empty()) return;
    const std::size_t cells = colours.size() / 2;
    const bool ice = p.layout.ice;
    const uint8_t* rb = p.render_buffer;
    ColourFit fit;
    fit_colours(colours, fit);

    // The entries in use and those used as backgrounds.
    std::array<bool, kEntries> used{}, background{};
    for (std::size_t i = 0; i < cells; ++i) {
        const uint8_t f = fit.attributes[i] & 15, b = fit.attributes[i] >> 4;
        if (colours[2 * i] != kUnwrittenColour) used[f] = true;
        if (colours[2 * i + 1] != kUnwrittenColour) used[b] = background[b] = true;
    }
    // Entry 0 is what unwritten cells and the screen beyond the picture show: black where the
    // picture uses it or an entry is free (a free entry holds black), else the colour nearest it.
    int dark = -1;
    for (int e = 0; e < kEntries && dark < 0; ++e)
        if (used[e] && fit.rgb[e] == 0) dark = e;
    if (dark < 0) {
        const auto free = std::find(used.begin(), used.end(), false);
        if (free != used.end()) dark = static_cast<int>(free - used.begin());
    }
    if (dark < 0) {
        dark = 0;
        for (int e = 1; e < kEntries; ++e)
            if (brightness(fit.rgb[e]) < brightness(fit.rgb[dark])) dark = e;
    }
    Places places;
    places.swap_places(0, static_cast<uint8_t>(dark));
    background[static_cast<std::size_t>(dark)] = true;
    const auto backgrounds = std::count(background.begin(), background.end(), true);
    const bool bright_backgrounds = ice || backgrounds > kBackgroundEntries;
    if (!bright_backgrounds) {
        for (uint8_t place = kBackgroundEntries; place < kEntries; ++place) {
            if (!background[places.held[place]]) continue;
            uint8_t low = 1;
            while (background[places.held[low]]) ++low;
            places.swap_places(place, low);
        }
    }

    // The cells' attributes in the new places; blink kept where backgrounds leave it its bit.
    for (std::size_t i = 0; i < cells; ++i) {
        const uint8_t a = rb[2 * i + 1];
        const bool fg_seen = colours[2 * i] != kUnwrittenColour;
        const bool bg_seen = colours[2 * i + 1] != kUnwrittenColour;
        const uint8_t f = fg_seen ? places.of[fit.attributes[i] & 15] : 0;
        const uint8_t b = bg_seen ? places.of[fit.attributes[i] >> 4] : 0;
        uint8_t attribute = static_cast<uint8_t>(b << 4 | f);
        if (!bright_backgrounds && (a & kBlink)) attribute |= kBlink;
        p.render_buffer[2 * i + 1] = attribute;
    }
    PictureLayout& l = p.layout;
    l.has_palette = l.has_rgb = true;
    for (int place = 0; place < kEntries; ++place) {
        const uint8_t e = places.held[place];
        l.rgb[place] = fit.rgb[e];
        std::copy_n(&fit.palette[3 * e], 3, &l.palette[3 * place]);
    }
    l.ice = bright_backgrounds;
}
