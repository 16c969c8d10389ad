// The program shell: start-up, the main loop and shut-down.
#pragma once

struct InterpreterState;
struct Profile;
struct Program;

// Runs the whole program; ends by throwing ProgramExit (or RunError) as the program ends.
[[noreturn]] void run_program(Program& p);

void start_up(Program& p);
void main_loop(Program& p);
[[noreturn]] void shut_down(Program& p);
void show_list(Program& p);
// Start-up steps that tests of single operations also need.
// The interpreter's margins from the profile, its cursor and saved cursor at the top left,
// attribute 07h.
void interpreter_start_values(InterpreterState& s, const Profile& profile);
void allocate_buffers(Program& p); // LoadBuffer, RenderBuffer and ListScreen, or run-time error 203
void prefill_descriptions(Program& p);
// Step 1 of a main-loop pass: one fill step while the fill is not done, and the rows redrawn
// when the entry just described may be in view.
void fill_pass(Program& p);
