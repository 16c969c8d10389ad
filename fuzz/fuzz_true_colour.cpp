// Arbitrary bytes as a picture of the extended view, after a 24-bit colour so that the cells'
// colour table and the fit into the DAC's 16 entries are always in play. Interpretation and fit
// must end, touch nothing outside their blocks (the sanitizers watch) and keep the table within
// the render buffer's bound.
#include "program/records/program.h"
#include "program/viewer/view_preparation.h"
#include "started-program/started_program.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    static StartedProgram started({.with_frontend = false, .extended = true});
    Program& p = started.p();
    std::string bytes = "\x1b[1;1;2;3t";
    bytes.append(reinterpret_cast<const char*>(data), std::min<std::size_t>(size, 1 << 16));
    interpret_bytes(p, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());

    if (p.colours.cells.size() > p.profile.render_bytes_limit / 2) std::abort();
    return 0;
}
