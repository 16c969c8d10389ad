// Drawing the visible rows of the file list into the list image and showing it.
#include "program/browser/list_screen.h"

#include "pc/devices/ports.h"
#include "program/records/program.h"
#include "program/screen/text_utils.h"
#include "program/screen/video_kit.h"

#include <cstring>

namespace {

constexpr int kVisibleRows = 15;
constexpr int kFirstListRow = 8;

uint8_t name_attribute(EntryKind kind) {
    switch (kind) {
        case entry_kind::kDirectory: return 0x03;
        case entry_kind::kPicture: return 0x07;
        default: return 0x08; // drive
    }
}

uint8_t* cell(uint8_t* screen, int column, int row) {
    return screen + (row - 1) * 160 + (column - 1) * 2;
}

// The name column: 12 cells. A long name too wide for it keeps its first 11 characters and
// ends in "»" (AFh); the status line has the whole name.
constexpr std::size_t kNameCells = 12;
constexpr uint8_t kNameCut = 0xAF;

PString column_name(const Program& p, const FileEntry& entry) {
    if (!p.profile.long_names) return PString(entry.name.view());
    std::string_view name = entry_long_name(p.long_names, entry);
    PString shown(name.substr(0, kNameCells));
    if (name.size() > kNameCells) shown[kNameCells - 1] = kNameCut;
    return shown;
}

void draw_entry(const Program& p, uint8_t* screen, int row, const FileEntry& entry) {
    PString name = pad_right(column_name(p, entry), 0x00, 12);
    uint8_t* out = cell(screen, 4, row);
    uint8_t attr = name_attribute(entry.kind);
    for (int i = 0; i < 12; ++i) {
        out[i * 2] = name[i];
        out[i * 2 + 1] = attr;
    }
    std::memcpy(cell(screen, 18, row), entry.description.ch.data(), entry.description.len);
}

} // namespace

void draw_file_list(Program& p, uint8_t full) {
    select_target_screen(p, kListScreenSegment);
    if (full != 0) std::memcpy(p.list_screen, FrameScreen.data(), FrameScreen.size());
    set_write_colours(p, 7, 0);
    FileList& list = p.list;
    for (int r = 0; r < kVisibleRows; ++r) {
        int index = list.top + r;
        // The window invariant keeps `index` below `count`; a slot outside the list is drawn
        // as an empty row rather than read.
        if (r < list.count && index >= 0 && index < list.count && list.entries[index]) {
            draw_entry(p, p.list_screen, r + kFirstListRow, *list.entries[index]);
        } else {
            write_text_at(p, 3, r + kFirstListRow, repeat_char(75, 0x00));
        }
    }
    if (list.top + list.cursor >= list.count) {
        list.top = 0;
        list.cursor = 0;
    }
    wait_vertical_retrace(p);
    copy_list_screen_to_video(p);
}

void copy_list_screen_to_video(Program& p) {
    std::memcpy(p.m.segment(segment::kColourText), p.list_screen, kListScreenSize);
}

void draw_selection_bar(Program& p, uint16_t segment, uint8_t background) {
    select_target_screen(p, segment);
    set_background_run(p, 3, p.list.cursor + kFirstListRow, 76, background);
}
