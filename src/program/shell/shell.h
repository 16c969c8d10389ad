// The program shell: start-up, the main loop and shut-down.
#pragma once

struct Program;

// Runs the whole program; ends by throwing ProgramExit (or RunError) as the program ends.
[[noreturn]] void run_program(Program& p);

void start_up(Program& p);
void main_loop(Program& p);
[[noreturn]] void shut_down(Program& p);
void show_list(Program& p);
// Start-up steps that tests of single operations also need.
void interpreter_start_values(Program& p);
void allocate_buffers(Program& p); // LoadBuffer, RenderBuffer and ListScreen, or run-time error 203
void prefill_descriptions(Program& p);
// Step 1 of a main-loop pass: one fill step while the fill is not done, and the rows redrawn
// when the entry just described may be in view.
void fill_pass(Program& p);
