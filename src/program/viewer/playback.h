// Playback at a line speed: a picture drawn as its bytes would come over a serial line of the
// profile's baud rate (10 bits a byte), so that pictures which redraw themselves play; a key
// shows the rest at once. The interpretation goes in parts, so its end is the one-run result.
#pragma once

#include <cstdint>

struct Program;

// The bytes a line of `baud` bits per second has brought `frames` retraces after it began.
uint32_t playback_bytes(uint32_t baud, uint64_t frames);

// The playback's start (the picture loaded, its interpretation begun): the window sized and the
// layout set as for the view, the screen blank at the top of text memory, keys typed before
// dropped, and the retrace that is its time 0.
void playback_start(Program& p);
// One frame: the next vertical retrace, then a key (which ends the playback) or the bytes that
// have come by then interpreted and the screen shown: the 25 rows that end with the lowest row
// the cursor has reached since the start or the last clear, as a terminal of the picture's
// width scrolls. True when the playback has ended.
bool playback_frame(Program& p);
// A whole playback: the frames until the bytes have all come or a key is pressed, then the rest
// interpreted, and the view opened where the screen stands at the end. False when the key was
// Escape or End: the view is left then.
bool play_picture(Program& p);
