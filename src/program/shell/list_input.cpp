// The list's keyboard handler: one key per call at most, navigation applied and shown.
#include "program/shell/list_input.h"

#include "pc/runtime/console.h"
#include "program/browser/list_screen.h"
#include "program/records/program.h"
#include "program/records/scan_codes.h"
#include "program/screen/video_kit.h"

uint8_t poll_list_input(Program& p) {
    if (!con_key_pressed(p.m)) return 0;
    FileList& list = p.list;

    draw_selection_bar(p, kListScreenSegment, kBarOff);

    uint8_t c = con_read_key(p.m);
    uint8_t s = c == 0 ? con_read_key(p.m) : 0;

    // Each key is its own test, in this order: PgDn and PgUp hand over to End and Home by
    // turning s into their scan codes when the window cannot move a whole page.
    if (s == scan::kDown) {
        if (list.top + list.cursor + 1 < list.count) {
            ++list.cursor;
            if (list.cursor > 14) {
                list.cursor = 14;
                ++list.top;
                draw_file_list(p, 0);
            }
        }
    }
    if (s == scan::kUp) {
        --list.cursor;
        if (list.cursor < 0) {
            list.cursor = 0;
            if (list.top > 0) --list.top;
            draw_file_list(p, 0);
        }
    }
    if (s == scan::kPageDown) {
        if (list.top + list.cursor + 15 < list.count) {
            list.top = static_cast<int16_t>(list.top + 15);
            while (list.top + 15 > list.count && list.top > 0) --list.top;
            draw_file_list(p, 1);
        } else {
            s = scan::kEnd;
        }
    }
    if (s == scan::kPageUp) {
        if (list.top - 15 >= 0) {
            list.top = static_cast<int16_t>(list.top - 15);
            draw_file_list(p, 1);
        } else {
            s = scan::kHome;
        }
    }
    if (s == scan::kHome) {
        list.cursor = 0;
        list.top = 0;
        draw_file_list(p, 1);
    }
    if (s == scan::kEnd) {
        list.top = static_cast<int16_t>(list.count > 15 ? list.count - 15 : 0);
        list.cursor = 0;
        while (list.top + list.cursor + 1 < list.count) ++list.cursor;
        draw_file_list(p, 1);
    }

    draw_selection_bar(p, kListScreenSegment, kBarOn);
    copy_list_screen_to_video(p);

    if (s == scan::kDelete) return scan::kDelete;
    if (s == scan::kInsert) return scan::kInsert;
    return c;
}
