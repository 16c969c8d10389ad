// Text video memory.
#include "pc/devices/video_memory.h"

// Walks the array in pairs, character at even offsets, attribute at odd.
void video_memory_blank(VideoMemory& v) {
    for (std::size_t i = 0; i < v.bytes.size(); i += 2) {
        v.bytes[i] = 0x20;
        v.bytes[i + 1] = 0x07;
    }
}
