// Arbitrary frames one after another (text memory, start address, row scan, palette, cursor,
// blink phase) in each colour depth and terminal size (24 rows showing either 24 of the 25), with
// and without scroll regions: the bytes written make a terminal show exactly the frame, and hold
// no control byte.
#include "host/terminal/cells/cell_diff.h"
#include "pc/devices/dac.h"
#include "pc/frame.h"
#include "support/terminal_screen_model.h"

#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 3) return 0;
    const ColourDepth depth = static_cast<ColourDepth>(data[0] % 3);
    const int cols = 80 + data[1] % 8, rows = 24 + data[2] % 5;
    const int first_row = rows == 24 && (data[2] & 0x80) ? 1 : 0;
    const int shown = rows < 25 ? 24 : 25;
    const bool scroll_regions = !(data[0] & 0x80);
    data += 3;
    size -= 3;
    static Frame f;
    Dac dac;
    dac_default(dac);
    f.dac = dac.rgb;
    f.text.fill(0);
    ScreenModel model(cols, rows, depth);
    TermView v;
    v.depth = depth;
    v.scroll_regions = scroll_regions;
    TermScreen s;
    std::string out;
    // Each step: 8 bytes of registers, then up to 32 bytes written into text memory.
    while (size >= 8) {
        f.start_address = static_cast<uint16_t>((data[0] | data[1] << 8) & 0x3FFF);
        f.preset_row_scan = data[2] & 0x1F;
        f.cursor_location = static_cast<uint16_t>((data[3] | data[4] << 8) & 0x3FFF);
        f.cursor_start = data[5];
        f.number = data[6];
        f.dac[data[7] % 48] = data[7] & 0x3F;
        size_t n = size - 8 < 32 ? size - 8 : 32;
        const size_t at = (static_cast<size_t>(data[0]) * 64 + data[3]) % (f.text.size() - 32);
        std::memcpy(f.text.data() + at, data + 8, n);
        data += 8 + n;
        size -= 8 + n;
        screen_from_frame(f, depth, s);
        out.clear();
        encode_screen(v, cols, rows, s, out, first_row);
        model.feed(out);
        if (!model_shows(model, s, (cols - 80) / 2, (rows - shown) / 2, first_row, shown))
            std::abort();
        if (model.control_bytes || model.bad_sequences) std::abort();
    }
    return 0;
}
