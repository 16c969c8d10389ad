// The viewer's road for one picture: the selected entry loaded, interpreted into RenderBuffer
// and shown with the momentum scroll until Escape or End.
#include "viewer/scroll_viewer.h"

#include "ansi/interpreter.h"
#include "platform/runtime/console.h"
#include "program/program.h"
#include "screen/markup.h"
#include "viewer/picture_load.h"

#include <cstring>

void view_picture(Program& p) {
    std::memset(p.render_buffer, 0, kRenderBufferSize);
    con_goto(p.m, 1, 25);
    write_markup(p, PString("~0^8sucking..."));
    const FileEntry& entry = *p.list.entries[p.list.top + p.list.cursor];
    if (!load_picture(p, PString(entry.name))) return; // the list stays as it was
    // Only the cursor starts afresh; attribute, intensity and the saved cursor carry over.
    p.interp.cursor_x = 0;
    p.interp.cursor_y = 0;
    con_goto(p.m, 1, 25);
    write_markup(p, PString("~0^8preparing hardcore.."));
    interpret_picture(p);
    scroll_picture(p);
}
