// Running the program to its end on a Machine, as the entry points do: the exit code, and the
// text of the run-time error report when the program ended with one.
#pragma once

#include "program/records/profile.h"

#include <string>

struct Machine;

struct RunOutcome {
    int exit_code = 0;
    std::string report; // "Runtime error N at PLACE." or empty
};

RunOutcome run_lumarock(Machine& m, const Profile& profile = {});
