// Changing and reading the current directory as the program does it: a leading drive letter
// selects the drive first (I/O error 15 when it is not accepted); the result is an I/O error
// number, 0 for success.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

struct Program;

uint16_t change_directory(Program& p, std::string_view path);
// The current directory of the current drive: drive letter, ":", "\" and the path.
std::string current_directory(Program& p);
