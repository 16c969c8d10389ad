// Which files the list takes as pictures, by extension: .ANS always; in the extended view the
// text files of a pack and the drawing programs' formats, as the profile says.
#pragma once

#include "program/records/profile.h"

#include <string_view>

// The extension as the directory search gives it (the dot and up to three characters), in
// capitals.
bool listed_as_picture(const Profile& profile, std::string_view extension);

// Whether a file name (or path) ends in a text file's extension (.ASC .NFO .DIZ .TXT, any case).
bool text_file_name(std::string_view name);
