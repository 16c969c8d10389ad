// The terminal frontend: shows the Machine's frames in the terminal (only the cells that changed,
// or as pixels where the terminal draws them; a slow terminal gets the newest frame once it has
// taken the last), gives it the keys typed there as presses and releases, and keeps the title
// on the current directory. Ctrl-Z stops the program; it takes the terminal again, screen and
// all, when continued.
#pragma once

#include "host/terminal/input/key_decoder.h"
#include "host/terminal/input/key_hold.h"
#include "host/terminal/painter.h"
#include "host/terminal/painter_choice.h"
#include "host/terminal/tty/terminal_caps.h"
#include "host/terminal/tty/terminal_output.h"
#include "host/title/place_title.h"
#include "pc/frame.h"
#include "pc/frontend_port.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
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
    // The cells as UTF-8 text with 24-bit colours, to the terminal's clipboard through OSC 52
    // where it takes it (the xterm family, tmux with set-clipboard, or terminfo's Ms; not GNU
    // screen, which would need it wrapped).
    ClipboardResult copy_cells(const ClipboardCells& cells, std::size_t& bytes) override;

  private:
    void use_painter();
    bool awaiting_answers();
    void read_input(int64_t now, std::vector<KeyEvent>& events,
                    const std::function<void()>& after_each_piece);
    void update_size();
    bool can_show() const { return painter_->can_show(); }
    void note_place(Machine& m);
    void send_newest();
    void add_waiting_title();
    void suspend(Machine& m, int sig, bool whole_group = false);
    void taken_again(bool taken);
    void take_events(Machine& m, int64_t now, bool& stop_asked);
    void take_mouse(Machine& m);
    bool add_step_after_frame(std::string_view setup, std::string_view undo,
                              bool confirmed = false);

    TerminalCaps caps_;
    TitleUse title_use_ = TitleUse::Off;
    PainterEnvironment env_;
    std::unique_ptr<Painter> painter_;
    PainterKind painter_kind_ = PainterKind::Cells;
    bool pixels_failed_ = false; // the VGA font for pixels could not be had
    uint32_t replies_seen_ = 0;  // the decoder's replies the painter was chosen after
    TerminalAnswers told_;       // and what they said
    int64_t answers_until_ = 0;  // the first frame waits for the answers until then (0: not)
    Frame newest_;               // the newest frame
    bool have_frame_ = false;
    bool frame_waiting_ = false; // newest_ is newer than what the terminal was sent
    KeyDecoder decoder_;
    KeyHold hold_;
    std::vector<KeyEvent> events_;
    std::vector<KeyInput> inputs_;
    PendingOutput out_;
    PlaceTracker place_;
    std::string title_;             // the sequence that sets the title to the current directory
    bool title_waiting_ = false;    // and it goes out with the next frame
    bool keyboard_refused_ = false; // the keyboard protocol's step could not be set up
    bool mouse_asked_ = false;      // the pointer's reports are asked for (until the way out)
    bool repainting_ = false;       // resumed, and the repaint has not gone out yet
    bool hung_up_ = false;
};
