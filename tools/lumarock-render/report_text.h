// What the tool says on standard error: the console's reports in UTF-8, and every message made
// harmless for the terminal it may reach, since names can hold any byte.
#pragma once

#include "picture_prep.h"

#include <string>

// The console reports, one a line in UTF-8, each line prefixed (with the picture's name in a
// batch).
std::string report_lines(const PreparedPicture& pic, const std::string& prefix);

// The lines of the text with every control character, invalid UTF-8 byte and direction
// override shown as U+FFFD; the line breaks stay.
std::string harmless_lines(const std::string& text);

// For a file of a drawing program's format (.BIN, .XB, ...) read as ANSI text without the
// extended view, the line that says the extended view reads it; empty for any other file.
std::string format_note(const std::string& path);
