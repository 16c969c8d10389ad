// Arbitrary bytes as a picture of the extended view, interpreted once and in parts (the first
// bytes give the parts' sizes, taken in turn): the parts must end with the same cells, cursor,
// attribute, rows and modes as the one run, and no part may take a step that reaches past its
// limit.
#include "program/ansi/interpreter.h"
#include "program/records/program.h"
#include "program/viewer/picture_colours.h"
#include "program/viewer/view_preparation.h"
#include "started-program/started_program.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// The same start for both: what the picture before left is not the matter here.
void prepare(Program& p, const uint8_t* data, std::size_t size) {
    p.interp = InterpreterState{};
    interpret_bytes(p, data, size);
}

bool same(const Program& a, const Program& b) {
    const InterpreterState& s = a.interp;
    const InterpreterState& t = b.interp;
    return a.render_size == b.render_size &&
           std::memcmp(a.render_buffer, b.render_buffer, a.render_size) == 0 &&
           s.cursor_x == t.cursor_x && s.cursor_y == t.cursor_y && s.saved_x == t.saved_x &&
           s.saved_y == t.saved_y && s.attribute == t.attribute && s.bold_bit == t.bold_bit &&
           s.wrap == t.wrap && a.rendered_rows == b.rendered_rows && a.layout.ice == b.layout.ice;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    static StartedProgram whole({.with_frontend = false, .extended = true});
    static StartedProgram parts({.with_frontend = false, .extended = true});
    std::vector<uint32_t> steps;
    const std::size_t count = size > 0 ? data[0] % 8 + 1 : 1;
    for (std::size_t i = 1; i <= count && i < size; ++i) steps.push_back(data[i] + 1u);
    if (steps.empty()) steps.push_back(1);
    const std::size_t skip = std::min(size, count + 1);
    data += skip;
    size -= skip;

    prepare(whole.p(), data, size);
    Program& p = parts.p();
    p.profile.baud = 9600;
    prepare(p, data, size);
    if (!p.run.open) std::abort();
    uint32_t limit = 0;
    for (std::size_t i = 0;; ++i) {
        const bool finished = interpret_until(p, limit);
        if (finished) break;
        if (interpreted_bytes(p) > limit) std::abort();
        if (limit >= size) std::abort(); // all of it was there: it should have finished
        limit += steps[i % steps.size()];
    }
    // The one run fits 24-bit colours into the palette once it ends; a playback does so once
    // its last part is in.
    fit_picture_colours(p);
    if (!same(whole.p(), p)) std::abort();
    return 0;
}
