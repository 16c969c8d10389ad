// The SAUCE record at the end of a picture file, field by field, with its comment block: what a
// catalogue of pictures wants to know about each.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct SauceFields {
    std::string version;              // "00"
    std::string title, author, group; // code page 437 bytes, trailing spaces and NULs cut
    std::string date;                 // CCYYMMDD as recorded
    uint32_t file_size = 0;           // the size the record gives for the data before it
    uint8_t data_type = 0, file_type = 0;
    uint16_t tinfo[4] = {0, 0, 0, 0}; // for text: tinfo1 the width, tinfo2 the height
    uint8_t flags = 0;
    std::string tinfos;                // the font name, for text pictures
    std::vector<std::string> comments; // the lines of the comment block, when it is there
};

// The record of a file whose last 128 bytes begin with "SAUCE"; nothing otherwise.
std::optional<SauceFields> parse_sauce(const std::string& file);
