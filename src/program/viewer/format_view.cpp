// The hand-off from the viewer to the loaders of the drawing programs' formats.
#include "program/viewer/format_view.h"

#include "program/fonts/font_catalogue.h"
#include "program/formats/picture_format.h"
#include "program/records/buffer_growth.h"
#include "program/records/program.h"
#include "program/viewer/momentum_scroll.h"
#include "program/viewer/picture_layout.h"

#include <algorithm>
#include <cstring>

std::optional<PictureFormat> view_format(const Program& p, std::string_view name) {
    if (!p.profile.format_files) return std::nullopt;
    return picture_format_of(name);
}

bool prepare_format(Program& p, PictureFormat format, std::string& error) {
    LoadedPicture pic;
    if (!load_picture(format, p.load_buffer, p.load_length, pic, error)) return false;
    place_loaded_picture(p, pic);
    return true;
}

namespace {

// The file's font taken into the program's table, and the layout pointed at it.
void take_file_font(Program& p, const LoadedPicture& pic, PictureLayout& l) {
    FileFont& f = p.file_font;
    f.glyphs.assign(pic.font.begin(), pic.font.end());
    f.face.height = pic.font_height;
    f.face.glyphs = f.glyphs.data();
    l.font = &f.face;
    l.wide_font = pic.font_chars == kFontCharsWide;
    l.letter_spacing = static_cast<uint8_t>(loaded_letter_width(pic));
}

} // namespace

void place_loaded_picture(Program& p, const LoadedPicture& pic) {
    const Profile& profile = p.profile;
    PictureLayout l;
    l.columns = std::clamp(pic.width, 1, profile.widest_picture);
    l.line_cells = std::max(profile.columns, l.columns + (l.columns & 1));
    l.ice = profile.ice || pic.non_blink;
    l.font = profile.font;
    l.letter_spacing = profile.letter_spacing;
    l.has_palette = pic.has_palette;
    l.palette = pic.palette;
    // A BIN's SAUCE says what an ANSI picture's says beyond the width: iCE, letter spacing,
    // aspect and font. The other formats' headers hold their font and blink mode themselves.
    if (pic.has_sauce) apply_sauce_look(pic.sauce.bytes.data(), l);
    if (pic.has_font && window_holds(l.line_cells, pic.font_height)) take_file_font(p, pic, l);
    // An XBin is drawn 8 dots wide whatever font it is shown in; the VGA's font at 8 dots is
    // its plain 8×16 one.
    if (pic.format == PictureFormat::XBin) l.letter_spacing = 8;
    l.font = font_catalogue_at_width(l.font, l.letter_spacing);
    p.layout = l;

    const uint32_t line = line_bytes(l);
    const uint32_t bound = std::min<uint32_t>(static_cast<uint32_t>(profile.last_cursor_row) + 1,
                                              profile.render_bytes_limit / line);
    uint32_t rows = std::min(static_cast<uint32_t>(std::max(pic.height, 1)), bound);
    if (!reserve_render_buffer(p, rows * line)) rows = p.render_size / line;
    const size_t shown = static_cast<size_t>(std::min(l.columns, pic.width)) * 2;
    const size_t stride = static_cast<size_t>(pic.width) * 2;
    for (uint32_t r = 0; r < rows && r < static_cast<uint32_t>(pic.height); ++r)
        std::memcpy(p.render_buffer + size_t{r} * line, pic.cells.data() + r * stride, shown);
    // The last row shown at the foot of the screen, as the interpreter's last cursor row is.
    p.rendered_rows = rows > 0 ? rows - 1 : 0;
}
