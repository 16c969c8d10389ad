// A picture prepared as Lumarock prepares it for its viewer: the program's start state on a
// headless Machine, then the viewer's steps up to and including the interpretation.
#pragma once

#include "program/buffers.h"

#include <cstdint>
#include <string>
#include <vector>

struct PreparedPicture {
    std::vector<uint8_t> cells; // the render buffer: 400 rows of 80 cells, character then attribute
    uint16_t rendered_rows = 0;
    std::vector<std::string> reports; // the console's messages, one a line, code page 437 bytes
};

// Interprets the bytes (at most kLargestPicture of them) as the viewer does right after start-up.
void prepare_picture(const std::string& bytes, PreparedPicture& out);

// How many rows an image of the picture needs: down to the lowest row that the cursor or a
// written cell reached, and at least the 25 rows of a screen.
int picture_rows(const PreparedPicture& pic);
