// The terminal frontend: shows the Machine's frames in the terminal (only the cells that changed,
// one write per frame, or as pixels where the terminal draws them) and gives it the keys typed
// there as presses and releases.
#pragma once

#include "frontend/terminal/cell_diff.h"
#include "frontend/terminal/key_decoder.h"
#include "frontend/terminal/key_hold.h"
#include "frontend/terminal/pixel_screen.h"
#include "frontend/terminal/terminal_probe.h"
#include "platform/devices/screen_readout.h"
#include "platform/frontend_port.h"
#include "render/vga_font.h"

#include <memory>
#include <string>
#include <vector>

class TerminalFrontend : public Frontend {
  public:
    ~TerminalFrontend() override;
    // Takes the terminal; false, with a message, when there is none to take.
    bool start(std::string& error);
    // Gives the terminal back as it was.
    void stop();

    void present(Machine& m, const Frame& f) override;
    void pump(Machine& m) override;
    void wait(Machine& m, int64_t deadline_ns) override;

  private:
    void choose_pixels();
    void update_size();
    bool too_small() const;
    void leave_with(int code);

    TermView view_;
    TermScreen next_;
    KeyDecoder decoder_;
    KeyHold hold_;
    std::vector<KeyEvent> events_;
    std::vector<KeyInput> inputs_;
    std::string out_;
    int cols_ = 80, rows_ = 25;
    bool message_shown_ = false;
    // The screen as pixels, in terminals that draw them.
    bool pixels_ = false;
    TerminalAnswers answers_;
    PixelView pixel_view_;
    ScreenReadout readout_;
    std::unique_ptr<VgaFont> font_;
    std::string early_input_;
    bool hung_up_ = false;
    bool leaving_ = false;
};

// The line shown in place of the screen while the terminal is smaller than 80×24.
std::string too_small_message(int cols, int rows);
