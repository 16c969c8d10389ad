// Preparing a picture on a headless Machine, exactly as the program's viewer prepares it.
#include "picture_prep.h"

#include "sauce_fields.h"

#include "program/fonts/font_catalogue.h"
#include "program/formats/colour_fit.h"
#include "program/records/program.h"
#include "program/viewer/picture_colours.h"
#include "program/viewer/view_preparation.h"
#include "started-program/started_program.h"

#include <algorithm>
#include <cstring>
#include <unordered_set>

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

// More than 16 distinct colours among those the cells show.
bool more_than_16(const std::vector<uint32_t>& visible) {
    std::unordered_set<uint32_t> seen;
    for (uint32_t c : visible) {
        if (c == kUnwrittenColour) continue;
        seen.insert(c);
        if (seen.size() > 16) return true;
    }
    return false;
}

// The picture's colours fitted into 16 as the view fits them (which the exports draw), and
// where it has more than 16 its own colours beside them (which its image draws).
void keep_and_fit_colours(Program& p, PreparedPicture& out) {
    if (more_than_16(picture_cell_colours(p, true))) {
        out.exact_colours = picture_cell_colours(p, false);
        // A cell nothing was written to shows black, as the screen beyond the picture does.
        for (uint32_t& c : out.exact_colours)
            if (c == kUnwrittenColour) c = 0;
    }
    fit_picture_colours(p);
}

} // namespace

void prepare_picture(const std::string& bytes, PreparedPicture& out, bool extended,
                     bool text_file) {
    // The program at its start state, then the viewer's preparation with the interpreter's
    // console reports recorded.
    out.exact_colours.clear();
    StartedProgram s({.with_frontend = false, .extended = extended});
    Program& p = s.p();
    std::string transcript;
    s.m.console.transcript = &transcript;
    p.text_picture = text_file;
    p.profile.fit_colours = false;
    interpret_bytes(p, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    s.m.console.transcript = nullptr;
    if (extended) keep_and_fit_colours(p, out);

    out.extended = extended;
    out.layout = p.layout;
    const std::size_t line = line_bytes(p.layout);
    const std::size_t size =
        extended ? std::min<std::size_t>(p.render_size, (p.rendered_rows + 1) * line)
                 : std::size_t{kRenderBufferSize};
    out.cells.assign(p.render_buffer, p.render_buffer + size);
    out.rendered_rows = p.rendered_rows;
    out.reports = transcript_lines(transcript);
}

void apply_look(const std::string& bytes, const FormatLook& look, PreparedPicture& pic) {
    if (!pic.extended) return;
    if (look.font) {
        // Mode 3's own font is the VGA's: drawn as when no font is named.
        pic.layout.font = look.font == &font_catalogue_vga() ? nullptr : look.font;
        const auto sauce = parse_sauce(bytes);
        const int set = sauce ? (sauce->flags >> 1) & 3 : 0; // ANSiFlags: 1 8 dots, 2 9 dots
        pic.layout.letter_spacing = static_cast<uint8_t>(set == 1   ? 8
                                                         : set == 2 ? 9
                                                                    : look.font->width);
    }
    if (look.letter_width) pic.layout.letter_spacing = static_cast<uint8_t>(look.letter_width);
    pic.layout.font = font_catalogue_at_width(pic.layout.font, pic.layout.letter_spacing);
    if (look.force_ice) pic.layout.ice = true;
}

namespace {

int extended_rows(const PreparedPicture& pic) {
    const std::size_t line = line_bytes(pic.layout);
    for (std::size_t row = pic.cells.size() / line; row > 0; --row) {
        const uint8_t* r = pic.cells.data() + (row - 1) * line;
        if (std::any_of(r, r + line, [](uint8_t b) { return b != 0; }))
            return static_cast<int>(row);
    }
    return 1;
}

} // namespace

int picture_rows(const PreparedPicture& pic) {
    if (pic.extended) return extended_rows(pic);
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
