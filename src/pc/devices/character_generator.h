// The VGA's character generator: plane 2 of video memory holds eight font maps of 256
// characters, 32 bytes each (one a scan line, the leftmost dot in bit 7); the sequencer's
// character map select register picks the maps that text shows. Mode 3 has the ROM's 8×16 font
// in map 0. The video BIOS (interrupt 10h, function 11h) loads fonts into the maps.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

constexpr int kCharacterMaps = 8;
constexpr int kCharacterBytes = 32; // bytes a character takes in a map, whatever its height

struct CharacterMaps {
    std::array<uint8_t, 65536> plane{}; // plane 2
    // For each map, the Unicode characters of the code page its font was drawn for, where a
    // font of the catalogue was loaded into it; null: code page 437.
    std::array<const char32_t*, kCharacterMaps> unicode{};
};

// Map m lies at 16 KiB × (m & 3) + 8 KiB × (m >> 2) in plane 2, as on the VGA.
inline uint32_t character_map_offset(int map) {
    return static_cast<uint32_t>((map & 3) * 16384 + (map >> 2 & 1) * 8192);
}

struct CharacterGenerator {
    // Shared with the frames that show it, and replaced (never changed) when a font is loaded;
    // null until a font is first loaded after a mode set: the ROM 8×16 font in map 0.
    std::shared_ptr<const CharacterMaps> maps;
};

void character_generator_mode3(CharacterGenerator& g);
// Copies count characters of height bytes each from table into map (0-7), from character
// first on, as interrupt 10h AX=1100h does. unicode names the font's code page (null: 437).
void character_generator_load(CharacterGenerator& g, int map, const uint8_t* table, int first,
                              int count, int height, const char32_t* unicode = nullptr);
