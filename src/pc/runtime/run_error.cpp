// Ending the program: run-time errors and exit codes.
#include "pc/runtime/run_error.h"

void run_error(uint16_t number, std::string_view place) {
    throw RunError{number, std::string(place)};
}

void program_exit(int code) {
    throw ProgramExit{code};
}

std::string run_error_text(const RunError& e) {
    return "Runtime error " + std::to_string(e.number) + " at " + e.place + ".";
}
