// F3: a picture's SAUCE record, every field as what it means for the file's type, the flags
// decoded, the font and the one drawn in its place, and every comment line.
#pragma once

#include "program/extended/text_screen.h"
#include "program/formats/sauce_record.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct Program;

// A SAUCE record with its comment block, as found at the end of a file's bytes.
struct SauceBlock {
    bool found = false;
    SauceRecord record;
    std::vector<std::string> comments; // 64 bytes each, their trailing blanks cut
};

// The record and comments at the end of `bytes` (the file's last bytes, up to its end).
SauceBlock find_sauce_block(const uint8_t* bytes, std::size_t size);

// The lines the screen shows for the block of a file of `file_size` bytes.
std::vector<ScreenLine> sauce_lines(const SauceBlock& block, uint32_t file_size);

// The record of the selected list entry, read from its file; of the picture shown last, from
// the loaded bytes.
void show_entry_sauce(Program& p);
void show_loaded_sauce(Program& p, const std::string& name);
