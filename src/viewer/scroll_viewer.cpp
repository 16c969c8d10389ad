// The viewer's road for one picture: the selected entry loaded, interpreted into RenderBuffer
// and shown with the momentum scroll until Escape or End.
#include "viewer/scroll_viewer.h"

#include "viewer/momentum_scroll.h"
#include "viewer/view_preparation.h"

void view_picture(Program& p) {
    if (!prepare_view(p)) return; // the list stays as it was
    scroll_picture(p);
}
