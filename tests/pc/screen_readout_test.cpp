// The screen's read-out: frames that look alike read alike, and what the monitor shows differs
// in the read-out.
#include "pc/devices/dac.h"
#include "pc/devices/screen_readout.h"
#include "pc/frame.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

std::unique_ptr<Frame> base_frame() {
    auto f = std::make_unique<Frame>();
    Dac dac;
    dac_default(dac);
    f->dac = dac.rgb;
    f->start_address = 16384 - 40; // the first row wraps to the start of text memory
    f->cursor_location = 3000;     // off the 26 rows
    return f;
}

bool reads_alike(const std::function<void(Frame&)>& change) {
    auto a = base_frame(), b = base_frame();
    change(*b);
    ScreenReadout ra, rb;
    screen_readout(*a, ra);
    screen_readout(*b, rb);
    return ra == rb;
}

} // namespace

TEST(ScreenReadout, OnlyWhatTheMonitorShowsCounts) {
    struct Case {
        const char* what;
        std::function<void(Frame&)> change;
        bool alike;
    } cases[] = {
        {"blink phase, nothing blinks", [](Frame& f) { f.number = 16; }, true},
        {"blink phase, a cell blinks",
         [](Frame& f) {
             f.number = 16;
             f.text[text_cell_offset(16384 - 40 + 2079) + 1] = 0x87; // the 26th row's last cell
         },
         false},
        {"cursor phase, cursor off screen", [](Frame& f) { f.number = 8; }, true},
        {"cursor phase, cursor on screen",
         [](Frame& f) {
             f.cursor_location = 5;
             f.number = 8;
         },
         false},
        {"cell past the 26 rows", [](Frame& f) { f.text[text_cell_offset(2040) + 0] = 'x'; }, true},
        {"cell in the wrapped first row", [](Frame& f) { f.text[0] = 'x'; }, false},
        {"DAC entry no text colour uses", [](Frame& f) { f.dac[0x10 * 3] = 63; }, true},
        {"DAC entry of colour 6", [](Frame& f) { f.dac[0x14 * 3] = 0; }, false},
        {"preset row scan", [](Frame& f) { f.preset_row_scan = 3; }, false},
    };
    for (const Case& c : cases) EXPECT_EQ(reads_alike(c.change), c.alike) << c.what;
}
