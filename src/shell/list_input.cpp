// The list's keyboard handler: one key per call at most, navigation applied and shown.
#include "shell/list_input.h"

#include "browser/list_screen.h"
#include "platform/runtime/console.h"
#include "program/program.h"
#include "screen/video_kit.h"

#include <cstring>

namespace {

constexpr uint8_t kUp = 0x48;
constexpr uint8_t kDown = 0x50;
constexpr uint8_t kPgUp = 0x49;
constexpr uint8_t kPgDn = 0x51;
constexpr uint8_t kHome = 0x47;
constexpr uint8_t kEnd = 0x4F;
constexpr uint8_t kInsert = 0x52;
constexpr uint8_t kDelete = 0x53;

} // namespace

uint8_t poll_list_input(Program& p) {
    if (!con_key_pressed(p.m)) return 0;
    FileList& list = p.list;

    select_target_screen(p, kListScreenSegment);
    set_background_run(p, 3, list.cursor + 8, 76, 0x00);

    uint8_t c = con_read_key(p.m);
    uint8_t s = c == 0 ? con_read_key(p.m) : 0;

    // Each key is its own test, in this order: PgDn and PgUp hand over to End and Home by
    // turning s into their scan codes when the window cannot move a whole page.
    if (s == kDown) {
        if (list.top + list.cursor + 1 < list.count) {
            ++list.cursor;
            if (list.cursor > 14) {
                list.cursor = 14;
                ++list.top;
                draw_file_list(p, 0);
            }
        }
    }
    if (s == kUp) {
        --list.cursor;
        if (list.cursor < 0) {
            list.cursor = 0;
            if (list.top > 0) --list.top;
            draw_file_list(p, 0);
        }
    }
    if (s == kPgDn) {
        if (list.top + list.cursor + 15 < list.count) {
            list.top = static_cast<int16_t>(list.top + 15);
            while (list.top + 15 > list.count && list.top > 0) --list.top;
            draw_file_list(p, 1);
        } else {
            s = kEnd;
        }
    }
    if (s == kPgUp) {
        if (list.top - 15 >= 0) {
            list.top = static_cast<int16_t>(list.top - 15);
            draw_file_list(p, 1);
        } else {
            s = kHome;
        }
    }
    if (s == kHome) {
        list.cursor = 0;
        list.top = 0;
        draw_file_list(p, 1);
    }
    if (s == kEnd) {
        list.top = static_cast<int16_t>(list.count > 15 ? list.count - 15 : 0);
        list.cursor = 0;
        while (list.top + list.cursor + 1 < list.count) ++list.cursor;
        draw_file_list(p, 1);
    }

    set_background_run(p, 3, list.cursor + 8, 76, 0x10);
    std::memcpy(p.m.segment(0xB800), p.list_screen, 4000);

    if (s == kDelete) return 83;
    if (s == kInsert) return 82;
    return c;
}
