// Entering the selected directory or drive, with the cursor put back on the directory that
// was left when going up with "..".
#pragma once

struct Program;

void enter_directory(Program& p);
void enter_drive(Program& p);
