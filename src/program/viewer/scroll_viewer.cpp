// The viewer's road for one picture: the selected entry loaded, interpreted into RenderBuffer
// and shown with the momentum scroll until Escape or End.
#include "program/viewer/scroll_viewer.h"

#include "program/records/program.h"
#include "program/viewer/momentum_scroll.h"
#include "program/viewer/playback.h"
#include "program/viewer/view_preparation.h"

void view_picture(Program& p) {
    if (!prepare_view(p)) return; // the list stays as it was
    // An interpretation left open is played at the profile's line speed first; Escape or End
    // there leaves the view.
    if (p.run.open && !play_picture(p)) {
        leave_view(p);
        return;
    }
    scroll_picture(p);
}
