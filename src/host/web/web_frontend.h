// The page's frontend: the Machine's frames drawn on the page's canvas, the presses and releases
// of the page's keys, and every wait handed back to the browser, which runs the page meanwhile
// and ends the wait at its deadline or at the next key.
#pragma once

#include "host/render/vga_font.h"
#include "pc/frame.h"
#include "pc/frontend_port.h"

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

class WebFrontend : public Frontend {
  public:
    WebFrontend();

    // Input from the page, taken in at the Machine's next pump.
    void input(const KeyInput& in) { inputs_.push_back(in); }

    void present(Machine& m, const Frame& f) override;
    void pump(Machine& m) override;
    void wait(Machine& m, int64_t deadline_ns) override;

    // Draws the last frame presented (if not drawn yet) on the canvas.
    void show();
    // What the last frame presented shows: its characters in UTF-8, a line a row; and the scan
    // line of the text memory at its top (the viewer's place in the picture).
    std::string text() const;
    // Its attributes as two hex digits a cell, a line a row.
    std::string attributes() const;
    int top_line() const;

  private:
    VgaFont font_;
    std::unique_ptr<Frame> frame_; // the last frame presented
    bool drawn_ = true;
    std::vector<uint32_t> pixels_; // the renderer's XRGB8888, then the canvas's RGBA bytes
    std::deque<KeyInput> inputs_;
};
