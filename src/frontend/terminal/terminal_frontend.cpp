// The terminal frontend: frames out, keys in, and waiting in poll() for either.
#include "frontend/terminal/terminal_frontend.h"

#include "frontend/terminal/terminal_probe.h"
#include "frontend/terminal/tty_state.h"
#include "platform/clock.h"
#include "platform/machine.h"
#include "platform/runtime/run_error.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <poll.h>
#include <unistd.h>

namespace {

constexpr char kKittyPush[] = "\x1b[>3u"; // disambiguate keys and report event types
// How long the start waits for the terminal to answer what it can show.
constexpr int kProbeTimeoutMs = 1000;

} // namespace

std::string too_small_message(int cols, int rows) {
    return "Please make the terminal at least 80x24 (now " + std::to_string(cols) + "x" +
           std::to_string(rows) + ")";
}

TerminalFrontend::~TerminalFrontend() {
    stop();
}

bool TerminalFrontend::start(std::string& error) {
    if (!tty_enter(error)) return false;
    view_ = TermView{};
    view_.depth = detect_colour_depth();
    choose_pixels();
    update_size();
    return true;
}

// Pixels where the terminal speaks the graphics protocol (or LUMAROCK_PIXELS=1 says so) and the
// VGA font is there; cells otherwise, and without asking at all for LUMAROCK_PIXELS=0 or inside
// tmux and screen, which do not pass the protocol through and take the question for a title.
void TerminalFrontend::choose_pixels() {
    const char* setting = std::getenv("LUMAROCK_PIXELS");
    const std::string mode = setting ? setting : "";
    const char* term = std::getenv("TERM");
    const bool multiplexer =
        std::getenv("TMUX") ||
        (term && (std::strncmp(term, "screen", 6) == 0 || std::strncmp(term, "tmux", 4) == 0));
    if (mode == "0" || (mode != "1" && multiplexer)) return;
    answers_ = probe_terminal(mode != "1", kProbeTimeoutMs, early_input_);
    if (mode != "1" && !answers_.graphics) return;
    font_ = std::make_unique<VgaFont>();
    std::string error;
    if (!vga_font_load(*font_, error)) {
        font_.reset();
        return;
    }
    pixels_ = true;
    tty_note_images_shown("\x1b\\" + pixel_images_delete()); // ends an image cut short first
}

void TerminalFrontend::stop() {
    tty_leave();
}

void TerminalFrontend::update_size() {
    int c, r;
    if (tty_size(c, r)) {
        cols_ = c;
        rows_ = r;
    }
    view_.valid = false;
    pixel_view_.valid = false;
    // The cell's pixels as the terminal told them, else the text area's over the cells.
    PixelGeometry& g = pixel_view_.geometry;
    g.cols = cols_;
    g.rows = rows_;
    int w = answers_.text_width, h = answers_.text_height;
    if (answers_.cell_width > 0 && answers_.cell_height > 0) {
        g.cell_width = answers_.cell_width;
        g.cell_height = answers_.cell_height;
    } else if (tty_pixel_size(w, h) || (w > 0 && h > 0)) {
        g.cell_width = std::max(1, w / std::max(1, cols_));
        g.cell_height = std::max(1, h / std::max(1, rows_));
    } else {
        g.cell_width = 8; // what a terminal that does not tell most likely has
        g.cell_height = 16;
    }
    message_shown_ = false;
}

// Cells that cannot show the screen: the message is shown in its place (pixels fit any size).
bool TerminalFrontend::too_small() const {
    return !pixels_ && (cols_ < kCellColumns || rows_ < kCellRows - 1);
}

void TerminalFrontend::present(Machine&, const Frame& f) {
    if (hung_up_ || !tty_active()) return;
    out_.clear();
    if (pixels_) {
        // A terminal that has not taken the last frame yet skips this one.
        pollfd fd{STDOUT_FILENO, POLLOUT, 0};
        if (poll(&fd, 1, 0) == 0) return;
        screen_readout(f, readout_);
        encode_pixels(pixel_view_, f, readout_, *font_, out_);
    } else if (too_small()) {
        if (message_shown_) return;
        encode_message(view_, cols_, too_small_message(cols_, rows_), out_);
        message_shown_ = true;
    } else {
        screen_from_frame(f, view_.depth, next_);
        // On 24 rows, one of the 25 goes: a full-screen view keeps its top (a picture from its
        // first row; at its bottom stop the 25th row is the one below the picture), any other
        // screen its foot (the list's status line; its frame's top border goes).
        const int first_row = rows_ < kCellRows && !f.full_screen_view ? 1 : 0;
        encode_screen(view_, cols_, rows_, next_, out_, first_row);
    }
    if (!out_.empty() && !tty_write(out_)) hung_up_ = true;
}

// Ends the program with the given exit code, once: the throw unwinds the program to the entry
// point, which gives the terminal back.
void TerminalFrontend::leave_with(int code) {
    if (leaving_) return;
    leaving_ = true;
    throw ProgramExit{code};
}

void TerminalFrontend::pump(Machine& m) {
    if (!tty_active()) return;
    const TtySignals s = tty_take_signals();
    if (s.resize) update_size();
    if (s.terminate) leave_with(128 + s.terminate);
    if (hung_up_) leave_with(128 + SIGHUP);
    if (s.interrupt) machine_input(m, ctrl_break_input());

    const int64_t now = clock_now(m.clock);
    events_.clear();
    if (!early_input_.empty()) { // what came in while the start waited for the terminal
        key_decoder_feed(decoder_, early_input_, now, events_);
        early_input_.clear();
    }
    char buf[4096];
    for (;;) {
        ssize_t n = read(STDIN_FILENO, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        key_decoder_feed(decoder_, std::string_view(buf, static_cast<std::size_t>(n)), now,
                         events_);
        if (n < static_cast<ssize_t>(sizeof buf)) break;
    }
    key_decoder_tick(decoder_, now, events_);

    inputs_.clear();
    for (const KeyEvent& e : events_) {
        if (e.kind == KeyEvent::KittyReply) {
            if (!decoder_.kitty) {
                tty_write(kKittyPush);
                tty_note_kitty_pushed();
                decoder_.kitty = true;
            }
            continue;
        }
        // Keys are not acted on while the screen cannot be shown; releases still go through,
        // and Ctrl-C still ends the program.
        if (too_small() && e.kind != KeyEvent::Release && e.kind != KeyEvent::CtrlBreak) continue;
        key_hold_event(hold_, e, now, inputs_);
    }
    if (too_small()) key_hold_release(hold_, inputs_);
    key_hold_tick(hold_, now, inputs_);
    for (const KeyInput& in : inputs_) machine_input(m, in);
}

void TerminalFrontend::wait(Machine& m, int64_t deadline_ns) {
    if (!tty_active()) return;
    const int64_t until =
        std::min({deadline_ns, key_decoder_deadline(decoder_), key_hold_deadline(hold_)});
    const int64_t now = clock_now(m.clock);
    if (until <= now) return;
    pollfd fds[2] = {{hung_up_ ? -1 : STDIN_FILENO, POLLIN, 0}, {tty_signal_fd(), POLLIN, 0}};
    const int64_t left = until - now;
    timespec timeout{static_cast<time_t>(left / 1000000000), static_cast<long>(left % 1000000000)};
    if (ppoll(fds, 2, &timeout, nullptr) > 0 && (fds[0].revents & (POLLHUP | POLLERR | POLLNVAL)))
        hung_up_ = true;
}
