// Start-up, the main loop and shut-down.
#include "shell/shell.h"

#include "platform/console.h"
#include "platform/heap.h"
#include "platform/regs.h"
#include "platform/run_error.h"
#include "screen/markup.h"
#include "screen/video_kit.h"
#include "shell/change_directory.h"
#include "shell/program.h"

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

void interpreter_start_values(Program& p) {
    InterpreterState& s = p.interp;
    s.min_x = 0;
    s.max_x = 79;
    s.min_y = 0;
    s.max_y = 255;
    s.cursor_x = s.saved_x = s.min_x;
    s.cursor_y = s.saved_y = s.min_y;
    s.attribute = 0x07;
    s.bold_bit = 0;
}

namespace {

uint8_t* allocate(Program& p, std::size_t n) {
    uint8_t* block = heap_get(p.m.heap, n);
    if (!block) run_error(203, "GetMem");
    return block;
}

void copy_list_screen_to_video(Program& p) {
    std::memcpy(p.m.segment(0xB800), p.list_screen, 4000);
}

} // namespace

void allocate_buffers(Program& p) {
    p.load_buffer = allocate(p, 65001);
    p.render_buffer = allocate(p, 64000);
    std::memset(p.render_buffer, 0, 64000);
    p.list_screen = allocate(p, 4000);
}

void start_up(Program& p) {
    console_start(p.m);
    con_clear(p.m);
    splash(p);
    p.start_dir = current_directory(p);
    reset_mouse(p);
    hide_cursor(p);
    interpreter_start_values(p);
    p.list.top = 0;
    p.list.cursor = 0;
    allocate_buffers(p);
    show_list(p);
}

void show_list(Program& p) {
    select_target_screen(p, kListScreenSegment);
    set_background_run(p, 3, p.list.cursor + 8, 76, 0x10);
    copy_list_screen_to_video(p);
}

void main_loop(Program& p) {
    do {
        p.last_key = 0;
        if (con_key_pressed(p.m)) p.last_key = con_read_key(p.m);
    } while (p.last_key != 27);
}

void shut_down(Program& p) {
    std::array<uint8_t, 768> exit_palette{};
    fade_palette_to(p, exit_palette.data());
    show_cursor(p);
    std::string drive = p.start_dir.substr(0, 1) + ":";
    if (uint16_t io = change_directory(p, drive)) run_error(io, "ChDir");
    if (uint16_t io = change_directory(p, p.start_dir)) run_error(io, "ChDir");
    con_text_mode3(p.m);
    program_exit(0);
}

void run_program(Program& p) {
    start_up(p);
    main_loop(p);
    shut_down(p);
}
