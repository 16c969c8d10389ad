// Rest: the state compared at every retrace's start, and the next visible change.
#include "pc/machine_rest.h"

#include "pc/machine.h"

#include <algorithm>
#include <cstring>

namespace {

std::array<uint8_t, 16> small_state(const Machine& m) {
    const Keyboard& k = m.keyboard;
    const Console& c = m.console;
    return {m.crtc.index,
            m.dac.read_index,
            m.dac.read_component,
            m.dac.write_index,
            m.dac.write_component,
            k.port60,
            k.head,
            k.tail,
            static_cast<uint8_t>(k.break_flag | m.full_screen_view << 1 | c.pending_scan << 2),
            static_cast<uint8_t>(c.col),
            static_cast<uint8_t>(c.row),
            c.attr,
            c.scan,
            static_cast<uint8_t>(m.interrupts_enabled),
            0,
            0};
}

// The text memory that the CPU reaches and the scan-out shows: all 128 KiB in memory map 00,
// else the first 32 KiB (the rest is out of sight and out of reach until the map changes, a
// register write that ends rest by itself).
std::size_t text_in_view(const Machine& m) {
    return graphics_memory_map(m.graphics) == MemoryMap::A0000_128K ? m.vram.bytes.size()
                                                                    : sizeof(Frame::text);
}

// Whether the state is as it was at the last retrace's start.
bool unchanged(const Machine& m) {
    const RestWatch& r = m.rest;
    return m.activity - m.register_writes == r.calls && small_state(m) == r.small &&
           m.crtc.reg == r.crtc && m.dac.rgb == r.dac && m.bios.bytes == r.bios &&
           r.text.size() == text_in_view(m) &&
           std::memcmp(r.text.data(), m.vram.bytes.data(), r.text.size()) == 0;
}

} // namespace

void rest_note_frame(Machine& m) {
    RestWatch& r = m.rest;
    if (unchanged(m)) {
        ++r.quiet_frames;
        return;
    }
    const uint64_t calls = m.activity - m.register_writes;
    const std::array<uint8_t, 16> small = small_state(m);
    r.quiet_frames = 0;
    r.calls = calls;
    r.small = small;
    r.crtc = m.crtc.reg;
    r.text.assign(m.vram.bytes.begin(), m.vram.bytes.begin() + text_in_view(m));
    r.dac = m.dac.rgb;
    r.bios = m.bios.bytes;
}

bool rest_at(const Machine& m) {
    // Nothing changed since this frame began either: work done since then may show next frame.
    return m.rest.quiet_frames >= kQuietFramesForRest && unchanged(m);
}

int64_t rest_next_visible_change(const Machine& m) {
    uint64_t period = kRestFrames;
    const uint8_t cursor_start = m.crtc.reg[crtc_reg::kCursorStart];
    if (!(cursor_start & 0x20)) {
        period = 8; // the cursor flashes every 8 frames (it may be off the screen: no matter)
    } else {
        // Any attribute with bit 7 in view, shown or not (the view may be wider or move).
        for (std::size_t i = 1, n = text_in_view(m); i < n; i += 2)
            if (m.vram.bytes[i] & 0x80) {
                period = 16; // blinking characters change every 16 frames
                break;
            }
    }
    const uint64_t next = (m.frame_clock.frame / period + 1) * period;
    return frame_edge(m.frame_clock, next);
}
