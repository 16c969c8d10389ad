// --info: one JSON object a line for each picture, with what a catalogue wants from it.
#pragma once

#include "picture_prep.h"

#include <string>

// The line (without its line break) for the file named `name`, whose bytes are `bytes` and whose
// preparation is `pic`: name, size, SAUCE fields or null, rendered rows, image rows, reports.
std::string picture_info_json(const std::string& name, const std::string& bytes,
                              const PreparedPicture& pic);

// The value of the "sauce" field for a file of these bytes: its SAUCE record's fields with the
// comments, or null.
std::string sauce_info_json(const std::string& bytes);
