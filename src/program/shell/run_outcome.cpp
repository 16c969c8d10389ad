// The program's end: an exit code, or a run-time error reported on the console.
#include "program/shell/run_outcome.h"

#include "pc/machine.h"
#include "pc/runtime/console.h"
#include "pc/runtime/run_error.h"
#include "program/records/program.h"
#include "program/shell/shell.h"

#include <memory>

namespace {

// Lets the frontend show the screen as it stands: waits for the next frame to be presented.
void show_final_frame(Machine& m) {
    uint64_t seen = m.frame_clock.presented;
    try {
        while (m.frame_clock.presented < seen + 2) m.poll();
    } catch (const ProgramExit&) {
        // The frontend is going away (its window was closed): there is nothing left to show.
    }
}

} // namespace

RunOutcome run_lumarock(Machine& m, const Profile& profile) {
    RunOutcome out;
    auto program = std::make_unique<Program>(m, profile);
    try {
        run_program(*program);
    } catch (const ProgramExit& e) {
        out.exit_code = e.code;
    } catch (const RunError& e) {
        out.exit_code = e.number;
        out.report = run_error_text(e);
        m.keyboard.break_flag = false;
        try {
            con_write(m, out.report);
            con_newline(m);
        } catch (const ProgramExit&) {
        }
    }
    show_final_frame(m);
    return out;
}
