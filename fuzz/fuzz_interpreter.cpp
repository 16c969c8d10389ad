// Arbitrary bytes as a picture with an arbitrary state left by the picture before: the first
// bytes set the cursor, the saved cursor, the attribute and its bold bit and the stale byte after
// the data; the rest is the picture. Interpretation must end, touch nothing outside the load and
// render buffers (the sanitizers watch both heap blocks), and keep its own invariants.
#include "ansi/interpreter.h"
#include "platform/machine.h"
#include "platform/runtime/console.h"
#include "program/program.h"
#include "shell/shell.h"
#include "viewer/picture_load.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

struct Fixture {
    Machine m;
    std::unique_ptr<Program> p;
    Fixture() {
        machine_start(m, nullptr, nullptr, true);
        console_start(m);
        p = std::make_unique<Program>(m);
        interpreter_start_values(*p);
        allocate_buffers(*p);
    }
};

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
    static Fixture f;
    Program& p = *f.p;
    InterpreterState& s = p.interp;
    // A state the viewer can hand over (cursor home, three times in four) or any state at all.
    uint8_t mode = take8(data, size);
    int32_t x = take32(data, size), y = take32(data, size);
    s.saved_x = take32(data, size);
    s.saved_y = take32(data, size);
    s.attribute = take8(data, size);
    s.bold_bit = take8(data, size) & 0x08;
    uint8_t stale = take8(data, size);
    bool home = (mode & 3) != 0;
    s.cursor_x = home ? 0 : x;
    s.cursor_y = home ? 0 : y;
    if (home) {
        // What an earlier picture can leave: a saved row inside the window, a saved column that
        // forward moves may have pushed far to the right, intensity agreeing with the bold bit.
        s.saved_x &= INT32_MAX;
        s.saved_y = static_cast<int32_t>(static_cast<uint32_t>(s.saved_y) % 256);
        s.attribute = static_cast<uint8_t>((s.attribute & ~0x08) | s.bold_bit);
    }

    std::size_t n = size < kLoadBufferSize - 1 ? size : kLoadBufferSize - 1;
    std::memcpy(p.load_buffer, data, n);
    p.load_buffer[n] = stale;
    p.load_length = static_cast<uint16_t>(n);
    if (mode & 4) std::memset(p.render_buffer, 0, kRenderBufferSize);
    con_goto(f.m, 1, 25);

    interpret_picture(p);

    if (p.run.read_pos > n + 1) std::abort();
    if (home) {
        // From the viewer's start the cursor row stays in the window, and so does the count.
        if (p.rendered_rows > s.max_y || s.cursor_y < s.min_y || s.cursor_y > s.max_y) std::abort();
        if ((s.attribute & 0x08) != s.bold_bit) std::abort();
    }
    return 0;
}
