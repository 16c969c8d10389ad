// A picture file's bytes split into its content and the SAUCE record at its end, and the
// record's fields that the loaders use.
#pragma once

#include "program/formats/sauce_record.h"

#include <cstddef>
#include <cstdint>

// The size of the content before the SAUCE record, its comment block and the end-of-file
// character that precede it; size itself when the file ends in no record. When a record is
// there and `sauce` is given, it is copied there and `found` set.
size_t picture_content_size(const uint8_t* data, size_t size, SauceRecord* sauce, bool* found);

// TInfo1 (the width in characters, for text and binary pictures), and the flags' iCE bit.
uint16_t sauce_tinfo1(const SauceRecord& r);
// A binary picture's width: a record of data type 5 (BinaryText) states it as half the width in
// its file type; other records (and writers that put it there) in TInfo1; 0 when neither does.
uint16_t sauce_bin_width(const SauceRecord& r);
bool sauce_ice(const SauceRecord& r);
