// SAUCE descriptions: the title and author at the end of a picture file, read one file per
// step of the background fill and shown in colour beside the file name.
#pragma once

#include "pc/runtime/short_string.h"
#include "program/formats/sauce_record.h"

#include <array>
#include <cstdint>

struct Program;

extern const std::array<uint8_t, 80> colour_ramp; // entry i of the table is colour_ramp[i - 1]

bool read_sauce(Program& p, const PString& name, SauceRecord& record);
ShortString<124> format_sauce_description(const SauceRecord& record);

// One step of the background description fill, which update_file_list performs for every mode
// but 1.
void fill_step(Program& p);
