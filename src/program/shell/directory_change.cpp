// Entering the selected directory or drive and showing its list; going up with ".." puts the
// cursor back on the directory that was left.
#include "program/shell/directory_change.h"

#include "pc/runtime/current_directory.h"
#include "program/browser/file_list.h"
#include "program/records/program.h"
#include "program/screen/markup.h"
#include "program/screen/text_utils.h"
#include "program/shell/shell.h"

namespace {

const FileEntry& selected_entry(const FileList& list) {
    return *list.entries[list.top + list.cursor];
}

// The last component of the current directory, the characters after its last "\" (a DOS name
// of at most 12 characters).
PString last_component(Machine& m) {
    std::string dir = current_directory(m);
    std::size_t slash = dir.rfind('\\');
    std::string_view name =
        std::string_view(dir).substr(slash == std::string::npos ? 0 : slash + 1);
    return PString(name.substr(0, 12));
}

// Puts the window and the cursor on the directory entry named `focus_name`, if there is one.
void place_on_focus(FileList& list, const PString& focus_name) {
    if (focus_name.empty()) return;
    for (int i = 0; i < list.count; ++i) {
        const FileEntry& entry = *list.entries[i];
        if (entry.kind != entry_kind::kDirectory || !(entry.name == focus_name)) continue;
        if (i <= 14) {
            list.cursor = static_cast<int16_t>(i);
        } else {
            list.top = static_cast<int16_t>(i);
            list.cursor = 0;
            if (list.top + 15 > list.count) {
                list.top = static_cast<int16_t>(list.count - 15);
                list.cursor = static_cast<int16_t>(i - list.top);
            }
        }
        return;
    }
}

void list_anew(Program& p) {
    p.list.top = 0;
    p.list.cursor = 0;
    update_file_list(p, 1);
    prefill_descriptions(p);
}

} // namespace

void enter_directory(Program& p) {
    PString name(selected_entry(p.list).name.view());
    trim_right(name);
    if (name == "..") {
        p.focus_name = last_component(p.m);
    } else {
        p.focus_name.assign("..");
    }
    if (change_directory(p.m, name.view()) != 0) return;
    list_anew(p);
    place_on_focus(p.list, p.focus_name);
    show_list(p);
    hide_cursor(p);
}

void enter_drive(Program& p) {
    if (change_directory(p.m, selected_entry(p.list).name.view()) != 0) return;
    list_anew(p);
    show_list(p);
    hide_cursor(p);
}
