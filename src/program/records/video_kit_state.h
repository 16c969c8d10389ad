// The video kit's state: its write colours and the segment of its target screen.
#pragma once

#include "pc/devices/ports.h"

#include <cstdint>

struct VideoKit {
    uint16_t write_foreground = 7;
    uint16_t write_background = 0;
    uint16_t target_segment = segment::kColourText;
};
