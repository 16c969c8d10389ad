// The page's frontend.
#include "host/web/web_frontend.h"

#include "host/render/rgb_renderer.h"
#include "pc/clock.h"
#include "pc/devices/screen_readout.h"
#include "pc/machine.h"
#include "pc/runtime/cp437.h"

#include <emscripten.h>

#include <algorithm>

// The page (lumarock_page.js) puts the pixels on its canvas straight from the program's memory;
// started is when the drawing began (emscripten_get_now), so that the page counts the whole time
// a frame took to show.
EM_JS(void, page_show, (const uint32_t* rgba, int width, int height, double started),
      { Module.lumarockShow(rgba, width, height, started); });

// Resolves after the given milliseconds, or earlier when the page takes a key.
EM_ASYNC_JS(void, page_wait, (double ms), { await Module.lumarockWait(ms); });

WebFrontend::WebFrontend() : frame_(std::make_unique<Frame>()) {
    vga_font_baked(font_);
}

void WebFrontend::present(Machine&, const Frame& f) {
    // Frames that the Machine runs at once while it catches up are drawn only as the last of them.
    *frame_ = f;
    drawn_ = false;
}

void WebFrontend::show() {
    if (drawn_) return;
    drawn_ = true;
    const double started = emscripten_get_now();
    ScreenReadout r;
    screen_readout(*frame_, r);
    const int width = r.pixel_width();
    const std::size_t n = static_cast<std::size_t>(width) * kScreenHeight;
    // The same buffer every frame (the page keeps its ImageData over it while it stays put).
    if (pixels_.size() != n) pixels_.resize(n);
    render_readout(r, font_, pixels_.data());
    // XRGB to the canvas's R, G, B, A bytes, in place: on little-endian wasm, the word ABGR.
    for (uint32_t& p : pixels_)
        p = 0xFF000000u | (p & 0xFF00u) | ((p & 0xFFu) << 16) | ((p >> 16) & 0xFFu);
    page_show(pixels_.data(), width, kScreenHeight, started);
}

std::string WebFrontend::text() const {
    ScreenReadout r;
    screen_readout(*frame_, r);
    std::string out;
    for (int row = 0; row < r.rows && row < kScreenRows; ++row) {
        std::string line;
        for (int col = 0; col < r.columns && col < r.screen_columns; ++col)
            line += static_cast<char>(r.at(row, col).ch);
        out += cp437_text_utf8(line) + "\n";
    }
    return out;
}

std::string WebFrontend::attributes() const {
    ScreenReadout r;
    screen_readout(*frame_, r);
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (int row = 0; row < r.rows && row < kScreenRows; ++row) {
        for (int col = 0; col < r.columns && col < r.screen_columns; ++col) {
            const uint8_t a = r.at(row, col).attr;
            out += kHex[a >> 4];
            out += kHex[a & 15];
        }
        out += '\n';
    }
    return out;
}

int WebFrontend::top_line() const {
    const int line_cells = std::max(1, frame_->crtc[crtc_reg::kOffset] * 2);
    return frame_->start_address / line_cells * 16 + (frame_->preset_row_scan & 0x1F);
}

void WebFrontend::pump(Machine& m) {
    while (!inputs_.empty()) {
        const KeyInput in = inputs_.front();
        inputs_.pop_front();
        machine_input(m, in);
    }
}

void WebFrontend::wait(Machine& m, int64_t deadline_ns) {
    show();
    if (!inputs_.empty()) return;
    const int64_t left = deadline_ns - clock_now(m.clock);
    page_wait(std::max<double>(0.0, static_cast<double>(left) / 1e6));
}
