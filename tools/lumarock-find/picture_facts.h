// What the catalogue records of one picture from its bytes: format, sizes, the hash of its art
// (the bytes before the SAUCE record), the SAUCE fields with the comments, width, rows, font and
// iCE; and the text of a pack's FILE_ID.DIZ or .NFO for the searches.
#pragma once

#include "host/catalogue/catalogue_records.h"

#include <cstdint>
#include <string>
#include <string_view>

// Whether the extended view lists a file of this name as a picture: .ANS, the text files (.ASC
// .NFO .DIZ .TXT) and the drawing programs' formats, in any case.
bool catalogued_picture_name(std::string_view name);

// The largest picture the extended view opens under this name.
std::size_t largest_catalogued_picture(std::string_view name);

// Fills everything but `inside`, `pack` and `problem` from the file's name and bytes.
void describe_picture(std::string_view name, const std::string& bytes, CataloguedPicture& p);

// The 64-bit FNV-1a hash of the bytes.
uint64_t art_hash(const uint8_t* data, std::size_t size);

// A pack's description text in UTF-8 for the full-text index: code page 437's letters as
// their characters, control bytes as blanks, the SAUCE record left out.
std::string pack_text(const std::string& bytes);
