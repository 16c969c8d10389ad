// The terminal frontend: frames out, keys in, and waiting in poll() for either.
#include "frontend/terminal/terminal_frontend.h"

#include "frontend/terminal/tty/terminal_probe.h"
#include "frontend/terminal/tty/terminal_sequences.h"
#include "frontend/terminal/tty/tty_state.h"
#include "platform/clock.h"
#include "platform/machine.h"

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <poll.h>
#include <unistd.h>

namespace {

// How long the way out waits for a slow terminal to take the rest of the last frame.
constexpr int kLastFrameWaitMs = 250;
// How long the start waits for the terminal to answer what it can show.
constexpr int kProbeTimeoutMs = 1000;

// Ctrl-Z, as a byte or as the kitty protocol reports it (with its repeats and release): it
// stops the program and is not the program's key.
bool is_suspend_key(const KeyEvent& e) {
    return (e.kind == KeyEvent::Press || e.kind == KeyEvent::Repeat ||
            e.kind == KeyEvent::Release) &&
           !e.key.extended && e.key.ch == 0x1A;
}

// Whether the terminal has input: in canonical mode (the shell's, before SIGCONT is answered)
// only a whole line counts, so that the read after it never blocks.
bool input_ready() {
    pollfd p{STDIN_FILENO, POLLIN, 0};
    return poll(&p, 1, 0) > 0 && (p.revents & POLLIN);
}

} // namespace

std::string too_small_message(int cols, int rows) {
    return "Please make the terminal at least 80x24 (now " + std::to_string(cols) + "x" +
           std::to_string(rows) + ")";
}

TerminalFrontend::~TerminalFrontend() {
    stop();
}

bool TerminalFrontend::start(std::string& error) {
    // A terminal that cannot show the screen is refused before anything of it is touched.
    caps_ = detect_terminal_caps();
    if (isatty(STDIN_FILENO) && isatty(STDOUT_FILENO) && !caps_.refusal.empty()) {
        error = caps_.refusal;
        return false;
    }
    if (!tty_enter(error)) return false;
    // Each step undoes itself on the way out, the last first.
    if (caps_.title) tty_add_step(seq::kTitlePush, seq::kTitlePop);
    if (!caps_.alt_on.empty())
        tty_add_step(caps_.alt_on, caps_.alt_off);
    else
        tty_add_step("", seq::kClearScreen); // drawn on the normal screen: cleared at the end
    tty_add_step(seq::kCursorHide, seq::kCursorShow);
    // A frame cut short may leave a scroll region, a held update and its colours behind.
    tty_add_step("", std::string(seq::kScrollRegionReset) + (caps_.sync ? seq::kSyncEnd : "") +
                         seq::kPenReset);
    if (caps_.keyboard_query) tty_write(seq::kKeyboardQuery);
    view_ = TermView{};
    view_.depth = detect_colour_depth();
    view_.sync = caps_.sync;
    view_.ascii = !caps_.utf8;
    choose_pixels();
    update_size();
    return true;
}

// Pixels where the terminal speaks the graphics protocol (or LUMAROCK_PIXELS=1 says so) and the
// VGA font is there; cells otherwise, and without asking at all for LUMAROCK_PIXELS=0, outside
// the xterm family, or inside tmux and screen, which do not pass the protocol through and take
// the question for a title.
void TerminalFrontend::choose_pixels() {
    const char* setting = std::getenv("LUMAROCK_PIXELS");
    const std::string mode = setting ? setting : "";
    const char* term = std::getenv("TERM");
    const bool multiplexer =
        std::getenv("TMUX") ||
        (term && (std::strncmp(term, "screen", 6) == 0 || std::strncmp(term, "tmux", 4) == 0));
    if (mode == "0" || (mode != "1" && (multiplexer || !caps_.keyboard_query))) return;
    answers_ = probe_terminal(mode != "1", kProbeTimeoutMs, early_input_);
    if (mode != "1" && !answers_.graphics) return;
    font_ = std::make_unique<VgaFont>();
    std::string error;
    if (!vga_font_load(*font_, error)) {
        font_.reset();
        return;
    }
    pixels_ = true;
    // The images go on every way out, an image cut short ended first.
    tty_add_step("", "\x1b\\" + pixel_images_delete());
}

void TerminalFrontend::stop() {
    if (tty_active()) output_finish(out_, kLastFrameWaitMs);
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

void TerminalFrontend::present(Machine& m, const Frame& f) {
    if (hung_up_ || !tty_active()) return;
    note_place(m);
    if (pixels_) {
        // A terminal that has not taken the last frame yet skips this one; the next present
        // (a retrace later) brings the newest.
        const OutputState state = output_flush(out_);
        if (state == OutputState::Gone) hung_up_ = true;
        if (state != OutputState::Done) return;
        add_waiting_title();
        screen_readout(f, readout_);
        encode_pixels(pixel_view_, f, readout_, *font_, out_.bytes);
        if (output_flush(out_) == OutputState::Gone) hung_up_ = true;
        return;
    }
    screen_from_frame(f, view_.depth, next_, cols_);
    // On 24 rows, one of the 25 goes: a full-screen view keeps its top (a picture from its
    // first row; at its bottom stop the 25th row is the one below the picture), any other
    // screen its foot (the list's status line; its frame's top border goes).
    next_first_row_ = rows_ < kCellRows && !f.full_screen_view ? 1 : 0;
    next_waiting_ = true;
    send_newest();
}

// Cells that cannot show the screen: the message is shown in its place (pixels fit any size).
bool TerminalFrontend::too_small() const {
    return !pixels_ && (cols_ < kCellColumns || rows_ < kCellRows - 1);
}

void TerminalFrontend::note_place(Machine& m) {
    std::string path;
    if (!caps_.title || !place_changed(place_, m.dos.backend, path)) return;
    title_ = seq::kTitleSetBegin + place_title(path, caps_.utf8) + seq::kTitleSetEnd;
    title_waiting_ = true;
}

// The title set to the current directory, ahead of the frame it goes out with.
void TerminalFrontend::add_waiting_title() {
    if (title_waiting_) out_.bytes += title_;
    title_waiting_ = false;
}

// Sends the rest of the frame on its way; once the terminal has taken it, the newest screen.
void TerminalFrontend::send_newest() {
    OutputState state = output_flush(out_);
    if (state == OutputState::Done && !pixels_) { // pixels: each present sends its own frame
        add_waiting_title();
        if (too_small()) {
            if (!message_shown_)
                encode_message(view_, cols_, too_small_message(cols_, rows_), out_.bytes);
            message_shown_ = true;
        } else if (next_waiting_) {
            encode_screen(view_, cols_, rows_, next_, out_.bytes, next_first_row_);
        }
        next_waiting_ = false;
        state = output_flush(out_);
    }
    if (state == OutputState::Gone) hung_up_ = true;
}

// Stops the program (a held key let go first); the screen is drawn whole when it goes on.
void TerminalFrontend::suspend(Machine& m, int sig) {
    inputs_.clear();
    key_hold_release(hold_, inputs_);
    for (const KeyInput& in : inputs_) machine_input(m, in);
    output_drop(out_);
    taken_again(tty_suspend(sig));
}

void TerminalFrontend::taken_again(bool taken) {
    if (!taken) tty_end_by_signal(SIGHUP); // the terminal cannot be had again
    output_drop(out_);
    update_size();
    next_waiting_ = true;
    title_waiting_ = !title_.empty();
    send_newest();
}

void TerminalFrontend::pump(Machine& m) {
    if (!tty_active()) return;
    const TtySignals s = tty_take_signals();
    if (s.terminate) tty_end_by_signal(s.terminate);
    if (hung_up_) tty_end_by_signal(SIGHUP);
    if (s.stop)
        suspend(m, s.stop);
    else if (s.resumed)
        taken_again(tty_resume());
    if (s.resize) update_size();
    if (s.interrupt) machine_input(m, ctrl_break_input());
    send_newest();

    const int64_t now = clock_now(m.clock);
    events_.clear();
    if (!early_input_.empty()) { // what came in while the start waited for the terminal
        key_decoder_feed(decoder_, early_input_, now, events_);
        early_input_.clear();
    }
    char buf[4096];
    while (input_ready()) {
        // Interrupted: the signal is answered at the next pump, the input read then.
        ssize_t n = read(STDIN_FILENO, buf, sizeof buf);
        if (n <= 0) break;
        key_decoder_feed(decoder_, std::string_view(buf, static_cast<std::size_t>(n)), now,
                         events_);
        if (n < static_cast<ssize_t>(sizeof buf)) break;
    }
    key_decoder_tick(decoder_, now, events_);

    inputs_.clear();
    bool stop_asked = false;
    for (const KeyEvent& e : events_) {
        if (is_suspend_key(e)) {
            stop_asked = true;
            continue;
        }
        if (e.kind == KeyEvent::KittyReply) {
            if (!decoder_.kitty) {
                tty_add_step(seq::kKeyboardPush, seq::kKeyboardPop);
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
    if (stop_asked && tty_can_stop()) suspend(m, SIGTSTP);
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
