// A program at its start state on a headless Machine.
#include "started-program/started_program.h"

#include "pc/runtime/console.h"
#include "program/shell/shell.h"

StartedProgram::StartedProgram(StartedProgramOptions options) {
    machine_start(m, options.with_frontend ? &fe : nullptr, options.dos, options.virtual_clock);
    console_start(m);
    prog = std::make_unique<Program>(m, options.extended ? extended_profile() : Profile{});
    interpreter_start_values(prog->interp, prog->profile);
    allocate_buffers(*prog);
}
