// Loading fonts into the character generator's maps.
#include "pc/devices/character_generator.h"

#include "pc/bios/rom_fonts.h"

#include <algorithm>

void character_generator_mode3(CharacterGenerator& g) {
    g.maps.reset();
}

void character_generator_load(CharacterGenerator& g, int map, const uint8_t* table, int first,
                              int count, int height, const char32_t* unicode) {
    // Frames may still share the current maps, so the font goes into a copy that replaces them
    // only when complete.
    auto next = std::make_shared<CharacterMaps>();
    if (g.maps) {
        *next = *g.maps;
    } else {
        // Until now map 0 held the ROM's 8×16 font: it stays there beside the new one.
        for (int c = 0; c < 256; ++c)
            std::copy_n(kRomFont8x16 + c * 16, 16, next->plane.data() + c * kCharacterBytes);
    }
    map &= kCharacterMaps - 1;
    height = std::clamp(height, 0, kCharacterBytes);
    first = std::clamp(first, 0, 255);
    // Depends on first being clamped already: first 250 with count 20 leaves 6, so nothing is
    // written past character 255.
    count = std::clamp(count, 0, 256 - first);
    uint8_t* base = next->plane.data() + character_map_offset(map);
    for (int c = 0; c < count; ++c) {
        uint8_t* cell = base + (first + c) * kCharacterBytes;
        // Clears all 32 bytes, so no lines of a taller earlier font remain below a shorter one; a
        // null table leaves blanks.
        std::fill_n(cell, kCharacterBytes, 0);
        if (table) std::copy_n(table + c * height, height, cell);
    }
    next->unicode[map] = unicode;
    g.maps = std::move(next);
}
