// Preparing a picture for the view, from the selected file or from bytes in memory.
#include "program/viewer/view_preparation.h"

#include "pc/runtime/console.h"
#include "program/ansi/interpreter.h"
#include "program/records/buffer_growth.h"
#include "program/records/listing_rule.h"
#include "program/records/program.h"
#include "program/screen/markup.h"
#include "program/viewer/format_view.h"
#include "program/viewer/picture_colours.h"
#include "program/viewer/picture_layout.h"
#include "program/viewer/picture_load.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace {

void empty_render_buffer(Program& p) {
    std::memset(p.render_buffer, 0, p.render_size);
}

// The loaded bytes interpreted from the top left. Only the cursor starts afresh; attribute,
// intensity and the saved cursor carry over from the picture before.
void interpret_loaded(Program& p) {
    // In the extended view the picture's own width, modes and colours start afresh.
    if (p.profile.extended) {
        apply_picture_layout(p, picture_layout(p));
        reset_cell_colours(p.colours);
    }
    p.interp.cursor_x = 0;
    p.interp.cursor_y = 0;
    // At a line speed the view plays the interpretation as the bytes come (viewer/playback),
    // which fits the colours once the last byte is in.
    if (p.profile.baud > 0) {
        interpret_begin(p);
    } else {
        interpret_picture(p);
        if (p.profile.extended && p.profile.fit_colours) fit_picture_colours(p);
    }
}

// Why a picture is not shown, on row 25 until a key is pressed. A reason too long for the row is
// cut, so that the row still says what to do.
void refuse_picture(Program& p, const std::string& what, const std::string& error) {
    constexpr std::size_t kRow = 78;
    const std::string then = " - press a key";
    std::string reason = error;
    if (what.size() + reason.size() + then.size() > kRow)
        reason = reason.substr(0, kRow - what.size() - then.size() - 3) + "...";
    const std::string text = what + reason + then;
    con_goto(p.m, 1, 25);
    write_markup(p, PString("~0^C"));
    con_write(p.m, text + std::string(kRow - text.size(), ' '));
    while (con_key_pressed(p.m)) con_read_key(p.m);
    con_read_key(p.m);
    while (con_key_pressed(p.m)) con_read_key(p.m);
}

} // namespace

bool prepare_view(Program& p) {
    empty_render_buffer(p);
    con_goto(p.m, 1, 25);
    write_markup(p, PString("~0^8sucking..."));
    const FileEntry& entry = *p.list.entries[p.list.top + p.list.cursor];
    p.text_picture = text_file_name(entry.name.view());
    if (!load_picture(p, PString(entry.name))) {
        // The list stays as it was; in the extended view row 25 says why first.
        if (p.profile.extended)
            refuse_picture(p, std::string(entry.name.view()) + ": ",
                           "gone, grown too large or unreadable since listed");
        return false;
    }
    con_goto(p.m, 1, 25);
    write_markup(p, PString("~0^8preparing hardcore.."));
    // In the extended view a drawing program's format goes to its loader instead.
    if (const auto format = view_format(p, entry.name.view())) {
        std::string error;
        if (prepare_format(p, *format, error)) return true;
        refuse_picture(
            p, std::string("not a readable ") + picture_format_name(*format) + " picture: ", error);
        return false;
    }
    interpret_loaded(p);
    return true;
}

void interpret_bytes(Program& p, const uint8_t* bytes, std::size_t size) {
    empty_render_buffer(p);
    std::size_t n = std::min<std::size_t>(size, p.profile.largest_picture);
    if (!reserve_load_buffer(p, static_cast<uint32_t>(n + 1))) n = 0;
    n = std::min<std::size_t>(n, p.load_size - 1);
    if (n > 0) std::memcpy(p.load_buffer, bytes, n);
    p.load_length = static_cast<uint32_t>(n);
    interpret_loaded(p);
}
