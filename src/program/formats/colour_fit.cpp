/*
 * Reduces a picture's RGB colours to a 16-entry text palette and one attribute byte a cell. The
 * input holds two colours a cell, foreground then background. Colours are ranked by use, and the
 * first 16 get palette slots, preferably where the default palette already has them; the others
 * share the slot of the nearest one kept. Ranks and slots are different numbers, joined by `slot`.
 */
#include "program/formats/colour_fit.h"

#include "pc/devices/dac.h"

#include <algorithm>
#include <unordered_map>

namespace {

constexpr size_t kEntries = 16;

// The DAC takes 6 bits a component, so 0xAA (170) becomes 42.
uint8_t dac_of(uint32_t c, int shift) {
    return static_cast<uint8_t>(((c >> shift) & 0xFF) >> 2);
}

// The "redmean" distance, squared and scaled by 256.
long redmean(uint32_t a, uint32_t b) {
    // The weights add up to 2303, so the largest result is 2303 * 255 * 255, about 150 million,
    // which fits a 32-bit long. Results are only compared, so no root is needed.
    const long r1 = (a >> 16) & 0xFF, g1 = (a >> 8) & 0xFF, b1 = a & 0xFF;
    const long r2 = (b >> 16) & 0xFF, g2 = (b >> 8) & 0xFF, b2 = b & 0xFF;
    const long rm = (r1 + r2) / 2, dr = r1 - r2, dg = g1 - g2, db = b1 - b2;
    return (512 + rm) * dr * dr + 1024 * dg * dg + (767 - rm) * db * db;
}

} // namespace

void fit_colours(const std::vector<uint32_t>& colours, ColourFit& out) {
    std::unordered_map<uint32_t, size_t> uses;
    for (uint32_t c : colours)
        if (c != kUnwrittenColour) ++uses[c & 0xFFFFFF];
    std::vector<std::pair<uint32_t, size_t>> ranked(uses.begin(), uses.end());
    // Equal counts are ordered by colour value; otherwise the hash map's order would decide which
    // colours are kept.
    std::sort(ranked.begin(), ranked.end(), [](const auto& a, const auto& b) {
        return a.second != b.second ? a.second > b.second : a.first < b.first;
    });
    out.distinct = ranked.size();
    out.exact = ranked.size() <= kEntries;
    const size_t kept = std::min(ranked.size(), kEntries);

    Dac dac;
    dac_default(dac);
    std::array<bool, kEntries> taken{};
    std::vector<int> slot(kept, -1);
    for (size_t i = 0; i < kept; ++i) {
        const uint32_t c = ranked[i].first;
        for (size_t k = 0; k < kEntries; ++k) {
            const uint8_t* d = &dac.rgb[3 * kTextPaletteRegisters[k]];
            // Compared in DAC precision, so two colours that differ only in the low bits can match
            // the same entry; the more used one takes it and the other gets a free slot.
            if (!taken[k] && d[0] == dac_of(c, 16) && d[1] == dac_of(c, 8) &&
                d[2] == dac_of(c, 0)) {
                taken[k] = true;
                slot[i] = static_cast<int>(k);
                break;
            }
        }
    }
    size_t free_slot = 0;
    for (size_t i = 0; i < kept; ++i) {
        // The search cannot run past the end, as at most 16 colours are kept for 16 slots.
        if (slot[i] >= 0) continue;
        while (taken[free_slot]) ++free_slot;
        taken[free_slot] = true;
        slot[i] = static_cast<int>(free_slot);
    }
    out.palette.fill(0);
    out.rgb.fill(0);
    std::unordered_map<uint32_t, uint8_t> index;
    for (size_t i = 0; i < kept; ++i) {
        const uint32_t c = ranked[i].first;
        out.palette[3 * slot[i]] = dac_of(c, 16);
        out.palette[3 * slot[i] + 1] = dac_of(c, 8);
        out.palette[3 * slot[i] + 2] = dac_of(c, 0);
        out.rgb[slot[i]] = c;
        index[c] = static_cast<uint8_t>(slot[i]);
    }
    // `best` is a rank among the kept colours, hence the step through `slot` for the palette
    // index.
    for (size_t i = kept; i < ranked.size(); ++i) {
        size_t best = 0;
        for (size_t j = 1; j < kept; ++j)
            if (redmean(ranked[i].first, ranked[j].first) <
                redmean(ranked[i].first, ranked[best].first))
                best = j;
        index[ranked[i].first] = static_cast<uint8_t>(slot[best]);
    }
    // Cells never written take the kept colour nearest to black; this too is a rank until `slot`
    // turns it into an index. With no colours at all it stays 0.
    uint8_t unwritten = 0;
    for (size_t j = 1; j < kept; ++j)
        if (redmean(0, ranked[j].first) < redmean(0, ranked[unwritten].first))
            unwritten = static_cast<uint8_t>(j);
    if (kept > 0) unwritten = static_cast<uint8_t>(slot[unwritten]);
    auto entry = [&](uint32_t c) {
        return c == kUnwrittenColour ? unwritten : index[c & 0xFFFFFF];
    };
    out.attributes.resize(colours.size() / 2);
    // Background in the high four bits, foreground in the low: slots 1 and 7 give 0x17.
    for (size_t i = 0; i < out.attributes.size(); ++i)
        out.attributes[i] =
            static_cast<uint8_t>(entry(colours[2 * i + 1]) << 4 | entry(colours[2 * i]));
}
