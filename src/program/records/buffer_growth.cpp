// Growing the load and render buffers.
#include "program/records/buffer_growth.h"

#include "pc/runtime/heap.h"
#include "program/records/program.h"

#include <algorithm>
#include <cstring>

namespace {

bool grow(Heap& heap, uint8_t*& block, uint32_t& size, uint32_t bytes) {
    if (bytes <= size) return true;
    uint8_t* bigger = heap_get(heap, bytes);
    if (!bigger) return false;
    if (block) std::memcpy(bigger, block, size);
    heap_free(heap, block, size);
    block = bigger;
    size = bytes;
    return true;
}

} // namespace

bool reserve_load_buffer(Program& p, uint32_t bytes) {
    return grow(p.m.heap, p.load_buffer, p.load_size, bytes);
}

bool reserve_render_buffer(Program& p, uint32_t bytes) {
    if (bytes <= p.render_size) return true;
    if (bytes > p.profile.render_bytes_limit) return false;
    // Doubling keeps a tall picture's growth to a few copies. The size is whole rows, so that
    // a cell written in the last of them is counted with its row (the bound's own part row only
    // where the cell lies in it).
    const uint64_t limit = p.profile.render_bytes_limit;
    const uint64_t line = std::max<uint32_t>(1, line_bytes(p.layout));
    const uint64_t doubled = uint64_t{p.render_size} * 2;
    uint64_t target = (std::clamp<uint64_t>(doubled, bytes, limit) + line - 1) / line * line;
    if (target > limit) target = limit / line * line >= bytes ? limit / line * line : limit;
    return grow(p.m.heap, p.render_buffer, p.render_size, static_cast<uint32_t>(target));
}
