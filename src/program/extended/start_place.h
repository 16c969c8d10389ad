// Starting where named and where the last run ended: the directories and packs of the start
// place entered, its entry selected (and shown, or entered, when it was named to be opened);
// at the end, the place handed back to be kept.
#pragma once

#include <string>
#include <string_view>

struct Program;

void go_to_start_place(Program& p);
void remember_place(Program& p);

// The DOS name, in the current directory, of an entry the host names (code page 437); empty
// when there is none.
std::string dos_name_of(Program& p, std::string_view whole_name);
