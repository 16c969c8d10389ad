// Viewing the selected picture in the extended view, with its help and SAUCE screens.
#include "program/extended/collector_view.h"

#include "program/extended/collector_list.h"
#include "program/extended/entry_facts.h"
#include "program/extended/help_screen.h"
#include "program/extended/sauce_screen.h"
#include "program/records/program.h"
#include "program/records/scan_codes.h"
#include "program/viewer/momentum_scroll.h"
#include "program/viewer/playback.h"
#include "program/viewer/view_preparation.h"

// Shows the selected entry and keeps its scroll running until a key ends it. The name is taken
// first, as each SAUCE screen uses it. Once prepare_view succeeds, both ways out pass through
// leave_view. run_scroll returns with screen_key 0 to finish; otherwise F1 opens the help, another
// key the SAUCE record, and resume_scroll carries on.
void view_entry(Program& p) {
    const FileEntry* e = selected_entry(p);
    if (!e) return;
    const std::string name = whole_name(p, *e);
    p.viewer.name = name;
    if (!prepare_view(p)) return; // the list stays as it was
    if (p.run.open && !play_picture(p)) {
        leave_view(p);
        return;
    }
    begin_scroll(p);
    for (;;) {
        run_scroll(p);
        const uint8_t key = p.viewer.screen_key;
        if (key == 0) break;
        if (key == scan::kF1)
            show_help(p, HelpFor::Viewer);
        else
            show_loaded_sauce(p, name);
        resume_scroll(p);
    }
    leave_view(p);
}
