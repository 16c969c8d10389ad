// The sequencer's registers as mode 3 sets them, and their access through 3C4h/3C5h.
#include "pc/devices/sequencer.h"

void sequencer_mode3(Sequencer& s) {
    s.reg = kSequencerMode3;
    s.index = 0;
}

uint8_t sequencer_read(const Sequencer& s) {
    return s.index < s.reg.size() ? s.reg[s.index] : 0xFF;
}

void sequencer_write(Sequencer& s, uint8_t value) {
    if (s.index < s.reg.size()) s.reg[s.index] = value;
}
