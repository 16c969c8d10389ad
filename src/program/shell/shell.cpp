// Start-up, the main loop and shut-down.
#include "program/shell/shell.h"

#include "pc/devices/ports.h"
#include "pc/regs.h"
#include "pc/runtime/console.h"
#include "pc/runtime/current_directory.h"
#include "pc/runtime/heap.h"
#include "pc/runtime/run_error.h"
#include "program/browser/drives.h"
#include "program/browser/file_list.h"
#include "program/browser/list_screen.h"
#include "program/extended/collector_list.h"
#include "program/extended/collector_view.h"
#include "program/extended/list_keys.h"
#include "program/extended/start_place.h"
#include "program/extended/status_line.h"
#include "program/records/program.h"
#include "program/screen/markup.h"
#include "program/screen/video_kit.h"
#include "program/shell/directory_change.h"
#include "program/shell/list_input.h"
#include "program/shell/list_mouse.h"
#include "program/viewer/scroll_viewer.h"

#include <array>
#include <cstring>

namespace {

void splash(Program& p) {
    for (uint8_t colour : {8, 7, 15, 7, 8}) {
        set_colours(p, colour, 0);
        con_goto(p.m, 30, 13);
        write_markup(p, PString("...Lumarock v2.0..."));
        con_delay(p.m, 60);
    }
}

void reset_mouse(Program& p) {
    Regs r;
    r.ax = 0x0000;
    p.m.intr(0x33, r);
    if (r.ax != 0) {
        Regs hide;
        hide.ax = 0x0002;
        p.m.intr(0x33, hide);
    }
}

} // namespace

void interpreter_start_values(InterpreterState& s, const Profile& profile) {
    s.min_x = 0;
    s.max_x = profile.columns - 1;
    s.min_y = 0;
    s.max_y = profile.last_cursor_row;
    s.cursor_x = s.saved_x = s.min_x;
    s.cursor_y = s.saved_y = s.min_y;
    s.attribute = 0x07;
    s.bold_bit = 0;
}

namespace {

uint8_t* allocate(Heap& heap, std::size_t n) {
    uint8_t* block = heap_get(heap, n);
    if (!block) run_error(203, "GetMem");
    return block;
}

} // namespace

void allocate_buffers(Program& p) {
    p.load_buffer = allocate(p.m.heap, p.load_size);
    p.render_buffer = allocate(p.m.heap, p.render_size);
    std::memset(p.render_buffer, 0, p.render_size);
    p.list_screen = allocate(p.m.heap, kListScreenSize);
}

void start_up(Program& p) {
    console_start(p.m);
    con_clear(p.m);
    splash(p);
    p.start_dir = current_directory(p.m);
    detect_drives(p);
    reset_mouse(p);
    if (p.profile.mouse) start_pointer(p);
    hide_cursor(p);
    interpreter_start_values(p.interp, p.profile);
    p.list.top = 0;
    p.list.cursor = 0;
    allocate_buffers(p);
    update_file_list(p, 1);
    prefill_descriptions(p);
    show_list(p);
    // The extended view lists in its own order, and starts where it was named or last ended.
    if (p.profile.extended) {
        collector_list_built(p);
        go_to_start_place(p);
    }
}

void prefill_descriptions(Program& p) {
    do {
        update_file_list(p, 0);
    } while (!p.list.fill_done && p.list.count <= 25);
}

void show_list(Program& p) {
    draw_file_list(p, 1);
    draw_selection_bar(p, kListScreenSegment, kBarOn);
    copy_list_screen_to_video(p);
}

// One step of the description fill, and the rows redrawn (with the bar straight onto the
// screen) while the entry just described may be in view.
void fill_pass(Program& p) {
    if (p.list.fill_done) return;
    update_file_list(p, 0);
    if (p.list.fill_next < p.list.top + 25) {
        draw_file_list(p, 0);
        draw_selection_bar(p, segment::kColourText, kBarOn);
    }
}

namespace {

// Enter on an empty list has no entry to act on and does nothing.
void act_on_selected(Program& p) {
    if (p.list.count <= 0) return;
    const FileEntry* entry = p.list.entries[p.list.top + p.list.cursor];
    if (!entry) return;
    switch (entry->kind) {
        case entry_kind::kPicture:
            if (p.profile.extended)
                view_entry(p);
            else
                view_picture(p);
            show_list(p); // top, cursor and the description fill go on as they were
            break;
        case entry_kind::kDirectory: enter_directory(p); break;
        case entry_kind::kDrive: enter_drive(p); break;
        default: break;
    }
}

// A pass of the extended view: its description fill, its keys before the list's own, the
// list it arranges after every change of directory or drive, and its status line.
void extended_pass(Program& p) {
    collector_fill_pass(p);
    // One look at the key buffer decides who takes the key, so that a key coming in meanwhile
    // waits for the next pass.
    switch (collector_waiting_key(p)) {
        case WaitingKey::None: p.last_key = 0; break;
        case WaitingKey::List: p.last_key = poll_list_input(p); break;
        case WaitingKey::Collector: p.last_key = collector_list_key(p); break;
    }
    if (p.last_key == 13) act_on_selected(p);
    collector_list_built(p);
    draw_status_line(p);
}

} // namespace

void main_loop(Program& p) {
    do {
        if (p.profile.mouse) list_mouse_pass(p);
        if (p.profile.extended) {
            extended_pass(p);
            continue;
        }
        fill_pass(p);
        p.last_key = poll_list_input(p);
        if (p.last_key == 13) act_on_selected(p);
    } while (p.last_key != 27);
}

void shut_down(Program& p) {
    if (p.profile.extended) remember_place(p);
    std::array<uint8_t, 768> exit_palette{};
    fade_palette_to(p, exit_palette.data());
    show_cursor(p);
    std::string drive = p.start_dir.substr(0, 1) + ":";
    if (uint16_t io = change_directory(p.m, drive)) run_error(io, "ChDir");
    if (uint16_t io = change_directory(p.m, p.start_dir)) run_error(io, "ChDir");
    con_text_mode3(p.m);
    program_exit(0);
}

void run_program(Program& p) {
    start_up(p);
    main_loop(p);
    shut_down(p);
}
