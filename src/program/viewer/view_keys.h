// The extended view's keys in the viewer, taken from the BIOS buffer as they are typed: PgDn
// and PgUp glide a screen on or back, Home goes to the top, q leaves as Escape does, Tab shows
// a status line at the foot of the screen (name, rows shown, percent, SAUCE title) that goes
// with the scroll, c copies the picture to the clipboard and says on that line how it went
// until the next key; F1 and F3 end the frame loop for a screen shown in the view's place.
#pragma once

#include <cstdint>
#include <string>

struct Program;
struct ViewerState;

void view_key(Program& p, uint8_t ch, uint8_t scan_code);
// A page glide that has reached its place stops there.
void end_page_glide(ViewerState& v);
// The status line into the text memory row at the foot of the screen (and the picture's own
// row back where it stood before), or taken away when it is off.
void place_view_status(Program& p);
// The status line's text for the view as it stands.
std::string view_status_text(const Program& p);
