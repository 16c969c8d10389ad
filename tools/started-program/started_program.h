// A program brought to its start state on a headless Machine, for everything that runs single
// operations of the program without its start-up screens: the render tool, tests, benchmarks and
// fuzz targets. The console is started, the interpreter has its start values and the three
// buffers are allocated, as start-up leaves them.
#pragma once

#include "host/headless/headless_frontend.h"
#include "pc/machine.h"
#include "program/records/program.h"

#include <memory>

class DosBackend;

struct StartedProgramOptions {
    DosBackend* dos = nullptr; // none: DOS calls fail as on a machine without one
    bool with_frontend = true; // the headless frontend records frames and takes scripted keys
    bool virtual_clock = true; // the clock moves only when the frontend advances it
    bool extended = false;     // the extended view's profile instead of the DOS program's
};

struct StartedProgram {
    Machine m;
    HeadlessFrontend fe;
    std::unique_ptr<Program> prog;

    explicit StartedProgram(StartedProgramOptions options = {});
    Program& p() { return *prog; }
};
