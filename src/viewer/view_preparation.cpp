// Preparing a picture for the view, from the selected file or from bytes in memory.
#include "viewer/view_preparation.h"

#include "ansi/interpreter.h"
#include "platform/runtime/console.h"
#include "program/program.h"
#include "screen/markup.h"
#include "viewer/picture_load.h"

#include <algorithm>
#include <cstring>

namespace {

void empty_render_buffer(Program& p) {
    std::memset(p.render_buffer, 0, kRenderBufferSize);
}

// The loaded bytes interpreted from the top left. Only the cursor starts afresh; attribute,
// intensity and the saved cursor carry over from the picture before.
void interpret_loaded(Program& p) {
    p.interp.cursor_x = 0;
    p.interp.cursor_y = 0;
    interpret_picture(p);
}

} // namespace

bool prepare_view(Program& p) {
    empty_render_buffer(p);
    con_goto(p.m, 1, 25);
    write_markup(p, PString("~0^8sucking..."));
    const FileEntry& entry = *p.list.entries[p.list.top + p.list.cursor];
    if (!load_picture(p, PString(entry.name))) return false; // the list stays as it was
    con_goto(p.m, 1, 25);
    write_markup(p, PString("~0^8preparing hardcore.."));
    interpret_loaded(p);
    return true;
}

void interpret_bytes(Program& p, const uint8_t* bytes, std::size_t size) {
    empty_render_buffer(p);
    const std::size_t n = std::min<std::size_t>(size, kLargestPicture);
    if (n > 0) std::memcpy(p.load_buffer, bytes, n);
    p.load_length = static_cast<uint16_t>(n);
    interpret_loaded(p);
}
