// How the program ends: a run-time error (error number and the failing operation) or an exit code.
// Both travel as exceptions to the entry point, which reports and ends the frontend cleanly.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

struct RunError {
    uint16_t number;
    std::string place; // the operation that failed, e.g. "ChDir" or "GetMem"
};

struct ProgramExit {
    int code;
};

[[noreturn]] void run_error(uint16_t number, std::string_view place);
[[noreturn]] void program_exit(int code);

// The line of the run-time error report, without its line break:
// "Runtime error 3 at ChDir."
std::string run_error_text(const RunError& e);
