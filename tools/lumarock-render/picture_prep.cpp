// Preparing a picture on a headless Machine, exactly as the program's viewer prepares it.
#include "picture_prep.h"

#include "program/program.h"
#include "started-program/started_program.h"
#include "viewer/view_preparation.h"

#include <algorithm>
#include <cstring>

namespace {

// The console's output split into lines at each line break; empty lines are left out.
std::vector<std::string> transcript_lines(const std::string& text) {
    std::vector<std::string> lines;
    std::string line;
    for (char c : text) {
        if (c == '\r') continue;
        if (c == '\n') {
            if (!line.empty()) lines.push_back(line);
            line.clear();
        } else {
            line.push_back(c);
        }
    }
    if (!line.empty()) lines.push_back(line);
    return lines;
}

} // namespace

void prepare_picture(const std::string& bytes, PreparedPicture& out) {
    // The program at its start state, then the viewer's preparation with the interpreter's
    // console reports recorded.
    StartedProgram s({.with_frontend = false});
    Program& p = s.p();
    std::string transcript;
    s.m.console.transcript = &transcript;
    interpret_bytes(p, reinterpret_cast<const uint8_t*>(bytes.data()),
                    std::min(bytes.size(), static_cast<std::size_t>(kLargestPicture)));
    s.m.console.transcript = nullptr;

    out.cells.assign(p.render_buffer, p.render_buffer + kRenderBufferSize);
    out.rendered_rows = p.rendered_rows;
    out.reports = transcript_lines(transcript);
}

int picture_rows(const PreparedPicture& pic) {
    int last = pic.rendered_rows;
    for (int row = 399; row > last; --row) {
        const uint8_t* r = pic.cells.data() + row * 160;
        if (std::any_of(r, r + 160, [](uint8_t b) { return b != 0; })) {
            last = row;
            break;
        }
    }
    return std::max(25, last + 1);
}
