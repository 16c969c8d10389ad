// The program shell: start-up, the main loop and shut-down.
#pragma once

struct Program;

// Runs the whole program; ends by throwing ProgramExit (or RunError) as the program ends.
[[noreturn]] void run_program(Program& p);

void start_up(Program& p);
void main_loop(Program& p);
[[noreturn]] void shut_down(Program& p);
void show_list(Program& p);
void prefill_descriptions(Program& p);
