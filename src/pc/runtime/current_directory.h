// The runtime's change and reading of the current directory, as the program calls them: a leading
// drive letter selects the drive first (I/O error 15 when it is not accepted); the result is an I/O
// error number, 0 for success.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

struct Machine;

uint16_t change_directory(Machine& m, std::string_view path);
// The current directory of the current drive: drive letter, ":", "\" and the path.
std::string current_directory(Machine& m);
