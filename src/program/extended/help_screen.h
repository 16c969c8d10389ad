// F1: the keys of the extended view's list and viewer, as the help screen and --help list them.
#pragma once

#include "program/extended/text_screen.h"

#include <vector>

struct Program;

enum class HelpFor { List, Viewer };

// The keys and what they do, one line each.
const std::vector<ScreenLine>& help_lines(HelpFor screen);
void show_help(Program& p, HelpFor screen);
