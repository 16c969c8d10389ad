// The terminal frontend: shows the Machine's frames in the terminal (only the cells that changed,
// or as pixels where the terminal draws them; a slow terminal gets the newest frame once it has
// taken the last), gives it the keys typed there as presses and releases, and keeps the title
// on the current directory. Ctrl-Z stops the program; it takes the terminal again, screen and
// all, when continued.
#pragma once

#include "frontend/terminal/cells/cell_diff.h"
#include "frontend/terminal/input/key_decoder.h"
#include "frontend/terminal/input/key_hold.h"
#include "frontend/terminal/pixels/pixel_screen.h"
#include "frontend/terminal/tty/terminal_caps.h"
#include "frontend/terminal/tty/terminal_output.h"
#include "frontend/terminal/tty/terminal_probe.h"
#include "frontend/title/place_title.h"
#include "platform/devices/screen_readout.h"
#include "platform/frontend_port.h"
#include "render/vga_font.h"

#include <memory>
#include <string>
#include <vector>

class TerminalFrontend : public Frontend {
  public:
    ~TerminalFrontend() override;
    // Takes the terminal; false, with a message, when there is none to take or it cannot show
    // the screen.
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
    void note_place(Machine& m);
    void send_newest();
    void add_waiting_title();
    void suspend(Machine& m, int sig);
    void taken_again(bool taken);
    void take_events(Machine& m, int64_t now, bool& stop_asked);

    TerminalCaps caps_;
    TermView view_;
    TermScreen next_;
    bool next_waiting_ = false; // next_ is newer than what the terminal was sent
    int next_first_row_ = 0;    // and the first of its rows that the terminal shows
    KeyDecoder decoder_;
    KeyHold hold_;
    std::vector<KeyEvent> events_;
    std::vector<KeyInput> inputs_;
    PendingOutput out_;
    PlaceTracker place_;
    std::string title_;          // the sequence that sets the title to the current directory
    bool title_waiting_ = false; // and it goes out with the next frame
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
};

// The line shown in place of the screen while the terminal is smaller than 80×24.
std::string too_small_message(int cols, int rows);
