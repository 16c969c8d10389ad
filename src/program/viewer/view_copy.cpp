// The cells down to the picture's last row that holds one, its colours as the view shows them.
#include "program/viewer/view_copy.h"

#include "pc/devices/clipboard_cells.h"
#include "pc/devices/dac.h"
#include "pc/devices/screen_readout.h"
#include "pc/regs.h"
#include "program/records/program.h"

#include <algorithm>

namespace {

constexpr uint8_t kMultiplex = 0x2F;

// The rows the picture reaches: to its last row that holds a cell.
int picture_rows(const Program& p, std::size_t stride) {
    const std::size_t held = p.render_size / stride;
    std::size_t rows = std::min<std::size_t>(held, std::size_t{p.rendered_rows} + 1);
    while (rows > 1) {
        const uint8_t* r = p.render_buffer + (rows - 1) * stride;
        if (std::any_of(r, r + stride, [](uint8_t b) { return b != 0; })) break;
        --rows;
    }
    return static_cast<int>(rows);
}

void view_palette(const PictureLayout& l, uint32_t (&palette)[16]) {
    Dac dac;
    dac_default(dac);
    const std::array<uint32_t, 16> mode3 = text_palette(dac.rgb.data());
    for (int i = 0; i < 16; ++i)
        palette[i] = l.has_rgb       ? l.rgb[i]
                     : l.has_palette ? dac_to_xrgb(&l.palette[3 * i])
                                     : mode3[i];
}

std::string size_text(uint32_t bytes) {
    return bytes < 10240 ? std::to_string(bytes) + " bytes"
                         : std::to_string((bytes + 512) / 1024) + " KB";
}

} // namespace

std::string copy_view_picture(Program& p) {
    ClipboardCells c;
    c.cells = p.render_buffer;
    c.width = p.layout.columns;
    c.stride = line_bytes(p.layout);
    c.height = picture_rows(p, c.stride);
    view_palette(p.layout, c.palette);
    c.ice = p.layout.ice;
    c.wide_font = p.layout.wide_font;
    c.unicode = p.layout.font ? p.layout.font->unicode : nullptr;
    Regs r;
    r.ax = 0x1700; // is there a clipboard?
    p.m.intr(kMultiplex, r);
    if (r.ax == 0x1700) return "not copied: there is no clipboard here";
    r = Regs{};
    r.ax = 0x1701; // open it
    p.m.intr(kMultiplex, r);
    r = Regs{};
    r.ax = 0x1703; // set the cells
    r.dx = kClipboardCellsFormat;
    r.clipboard = &c;
    p.m.intr(kMultiplex, r);
    const bool copied = r.ax == 1;
    const uint16_t why = r.bx;
    const uint32_t bytes = uint32_t{r.dx} << 16 | r.cx;
    r = Regs{};
    r.ax = 0x1708; // close it
    p.m.intr(kMultiplex, r);
    const std::string what = std::to_string(c.width) + "x" + std::to_string(c.height) + " cells";
    if (copied) return "copied " + what + " as text (" + size_text(bytes) + ")";
    if (why == 2) return "not copied: " + what + " are more than the clipboard takes";
    if (why == 3) return "not copied: the clipboard did not take it";
    return "not copied: this terminal takes no clipboard (OSC 52)";
}
