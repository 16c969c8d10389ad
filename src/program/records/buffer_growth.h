// Growing the load and render buffers in the extended view: a larger zeroed block from the heap
// takes the place of the old one, the bytes held so far kept.
#pragma once

#include <cstdint>

struct Program;

// The load buffer at least `bytes` long; false (the old buffer kept) when the heap has no room.
bool reserve_load_buffer(Program& p, uint32_t bytes);
// The render buffer at least `bytes` long, within the profile's bound; false otherwise.
bool reserve_render_buffer(Program& p, uint32_t bytes);
