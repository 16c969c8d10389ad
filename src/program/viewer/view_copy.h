// The extended view's copy (c): the picture's cells, in their colours and characters, put on
// the clipboard through the clipboard service of Windows' DOS boxes (interrupt 2Fh AX=17xxh),
// which this PC hands to the frontend, to write them out as text there.
#pragma once

#include <string>

struct Program;

// Copies the picture shown; what was copied, or why it could not be, for the status line.
std::string copy_view_picture(Program& p);
