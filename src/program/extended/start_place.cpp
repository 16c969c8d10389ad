// The start place walked through DOS calls, and the last place handed to the host.
#include "program/extended/start_place.h"

#include "pc/dos/dos_backend.h"
#include "pc/place_service.h"
#include "pc/runtime/current_directory.h"
#include "program/browser/file_list.h"
#include "program/extended/collector_list.h"
#include "program/extended/collector_view.h"
#include "program/extended/entry_facts.h"
#include "program/extended/list_order.h"
#include "program/records/program.h"

namespace {

// The shown entry the host's name denotes: the same whole name, else the same without regard
// to case.
int find_named(Program& p, const std::string& name) {
    int folded_at = -1;
    const std::string folded = fold_cp437(name);
    for (int i = 0; i < p.list.count; ++i) {
        const std::string whole = whole_name(p, *p.list.entries[i]);
        if (whole == name) return i;
        if (folded_at < 0 && fold_cp437(whole) == folded) folded_at = i;
    }
    return folded_at;
}

// The list of the directory entered, the selection on its ".." row as after Enter on it.
void list_here(Program& p) {
    update_file_list(p, 1);
    collector_list_built(p);
    for (int i = 0; i < p.list.count; ++i)
        if (p.list.entries[i]->kind == entry_kind::kDirectory &&
            p.list.entries[i]->name == std::string_view("..")) {
            select_index(p, i);
            break;
        }
    show_collector_list(p);
}

} // namespace

// The entry whose whole name is the host's (without regard to case where no name matches
// exactly): through the long-name search where the view reads long names, else by the DOS name
// that is its upper case (a name already valid in DOS passes so).
std::string dos_name_of(Program& p, std::string_view whole_name) {
    const std::string wanted = fold_cp437(whole_name);
    std::string found;
    if (p.profile.long_names) {
        FindData f;
        uint16_t handle = 0;
        uint16_t e = p.m.dos.find_first_long("*.*", 0x3F, 0, long_find::kDosDateTime, handle, f);
        for (; e == 0; e = p.m.dos.find_next_long(handle, long_find::kDosDateTime, f)) {
            if (f.long_name.view() == whole_name) {
                found = find_data_alias(f);
                break;
            }
            if (found.empty() && fold_cp437(f.long_name.view()) == wanted)
                found = find_data_alias(f);
        }
        if (handle) p.m.dos.find_close_long(handle);
        return found;
    }
    Dta dta;
    p.m.dos.set_dta(&dta);
    for (uint16_t e = p.m.dos.find_first("*.*", 0x3F); e == 0; e = p.m.dos.find_next()) {
        if (fold_cp437(dta.name.view()) == wanted) {
            found = dta.name.str();
            break;
        }
    }
    p.m.dos.set_dta(nullptr);
    return found;
}

void go_to_start_place(Program& p) {
    if (!p.m.places) return;
    const StartPlace place = p.m.places->start_place();
    bool moved = false;
    for (const std::string& name : place.enter) {
        const std::string dos = dos_name_of(p, name);
        if (dos.empty() || change_directory(p.m, dos) != 0) {
            // A place that is no longer there: the run starts where it began.
            if (moved) change_directory(p.m, p.start_dir);
            if (moved) list_here(p);
            return;
        }
        moved = true;
    }
    if (moved) list_here(p);
    if (place.select.empty()) return;
    const int at = find_named(p, place.select);
    if (at < 0) return;
    const FileEntry* e = p.list.entries[at];
    if (place.show && e->kind == entry_kind::kDirectory) {
        if (change_directory(p.m, e->name.view()) == 0) list_here(p);
        return;
    }
    select_index(p, at);
    show_collector_list(p);
    if (place.show && e->kind == entry_kind::kPicture) {
        view_entry(p);
        show_collector_list(p);
    }
}

void remember_place(Program& p) {
    if (!p.m.places || !p.m.dos.backend) return;
    const FileEntry* e = selected_entry(p);
    p.m.places->remember(p.m.dos.backend->current_host_path(), e ? whole_name(p, *e) : "");
}
