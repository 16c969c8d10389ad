// Arbitrary bytes as a picture after an arbitrary picture before it: the first bytes set what
// one picture leaves the next (the saved cursor, the attribute and its bold bit) and the stale
// byte after the data; the rest is the picture, prepared as the viewer prepares it.
// Interpretation must end, touch nothing outside the load and render buffers (the sanitizers
// watch both heap blocks), and keep its own invariants.
#include "program/records/program.h"
#include "program/viewer/view_preparation.h"
#include "started-program/started_program.h"

#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

int32_t take32(const uint8_t*& data, std::size_t& size) {
    uint32_t v = 0;
    for (int i = 0; i < 4 && size > 0; ++i, ++data, --size) v |= uint32_t{*data} << (8 * i);
    return static_cast<int32_t>(v);
}

uint8_t take8(const uint8_t*& data, std::size_t& size) {
    if (size == 0) return 0;
    --size;
    return *data++;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    static StartedProgram started({.with_frontend = false});
    Program& p = started.p();
    InterpreterState& s = p.interp;
    // What an earlier picture can leave: a saved row inside the window, a saved column that
    // forward moves may have pushed far to the right, intensity agreeing with the bold bit.
    s.saved_x = take32(data, size) & INT32_MAX;
    s.saved_y = static_cast<int32_t>(static_cast<uint32_t>(take32(data, size)) % 256);
    s.bold_bit = take8(data, size) & 0x08;
    s.attribute = static_cast<uint8_t>((take8(data, size) & ~0x08) | s.bold_bit);
    const uint8_t stale = take8(data, size);

    const std::size_t largest = kLargestPicture;
    const std::size_t n = size < largest ? size : largest;
    p.load_buffer[n] = stale;
    interpret_bytes(p, data, n);

    if (p.run.read_pos > n + 1) std::abort();
    // From the viewer's start the cursor row stays in the window, and so does the count.
    if (p.rendered_rows > s.max_y || s.cursor_y < s.min_y || s.cursor_y > s.max_y) std::abort();
    if ((s.attribute & 0x08) != s.bold_bit) std::abort();
    return 0;
}
