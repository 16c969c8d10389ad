// Preparing a picture for the view: the render buffer emptied, the picture's bytes in the load
// buffer, the interpreter's cursor home and the interpretation. The viewer loads the bytes from
// the selected file; callers without a DOS (the render tool, tests, benchmarks, fuzzing) hand
// them over, and get the same cells by the same steps. With a line speed in the profile the
// interpretation is only begun: the viewer plays it as the bytes come (viewer/playback.h).
#pragma once

#include <cstddef>
#include <cstdint>

struct Program;

// The viewer's preparation of the selected picture entry, with its status texts on row 25.
// False when the picture could not be loaded: nothing else has changed then but the status line
// and the emptied render buffer.
bool prepare_view(Program& p);

// The same preparation from bytes in memory: at most the profile's largest picture (65000 bytes
// in the DOS program) is used, the byte after them is left as the buffer holds it.
void interpret_bytes(Program& p, const uint8_t* bytes, std::size_t size);
