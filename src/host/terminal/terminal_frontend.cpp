// The terminal frontend: frames out, keys in, and waiting in poll() for either.
#include "host/terminal/terminal_frontend.h"

#include "host/render/text_export.h"
#include "host/terminal/cells/cell_painter.h"
#include "host/terminal/cells/colour_depth.h"
#include "host/terminal/cells/terminal_palette.h"
#include "host/terminal/pixels/kitty_graphics.h"
#include "host/terminal/pixels/pixel_painter.h"
#include "host/terminal/pixels/sixel_painter.h"
#include "host/terminal/tty/terminal_probe.h"
#include "host/terminal/tty/terminal_sequences.h"
#include "host/terminal/tty/tty_output.h"
#include "host/terminal/tty/tty_state.h"
#include "pc/clock.h"
#include "pc/machine.h"

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <poll.h>
#include <unistd.h>

namespace {

// How long the way out waits for a slow terminal to take the rest of the last frame.
constexpr int kLastFrameWaitMs = 250;
// How long the first frame waits for the terminal to answer what it can show (long enough for a
// terminal over a slow link, short enough that a silent one does not hold the list back): one
// that answers later has cells until then, pixels after.
constexpr int kAnswerWaitMs = 150;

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
    // Each step undoes itself on the way out, the last first; a terminal whose own strings do
    // not fit goes without what they are for.
    title_use_ = choose_title(std::getenv("LUMAROCK_TITLE"), caps_, std::getenv("TMUX"));
    if (title_use_ == TitleUse::Stacked && !tty_add_step(seq::kTitlePush, seq::kTitlePop))
        title_use_ = TitleUse::Off;
    // Where the alternate screen is not kept (GNU screen's "altscreen off") the frames stay on
    // the normal screen after leaving it: it is cleared in the terminal's own colours first.
    if (caps_.alt_on.empty() || !tty_add_step(caps_.alt_on, std::string(seq::kPenReset) +
                                                                seq::kClearScreen + caps_.alt_off))
        (void)tty_add_step("", seq::kClearScreen); // drawn on the normal screen: cleared at the end
    // A terminal of 8 or 16 colours of its own is told the VGA's.
    const char* term = std::getenv("TERM");
    const char* tmux = std::getenv("TMUX");
    const PaletteUse palette = choose_palette(detect_colour_depth(), caps_.palette, tmux && *tmux,
                                              inside_gnu_screen(term, tmux, std::getenv("STY")));
    for (const PaletteStep& s : palette_steps(palette))
        if (!tty_add_step(s.setup, s.undo)) break;
    (void)tty_add_step(seq::kCursorHide, seq::kCursorShow);
    // A frame cut short may leave a scroll region, a held update and its colours behind.
    (void)tty_add_step("", std::string(seq::kScrollRegionReset) +
                               (caps_.sync ? seq::kSyncEnd : "") + seq::kPenReset);
    if (caps_.keyboard_query) out_.bytes += seq::kKeyboardQuery;
    env_ = painter_environment();
    bool graphics = false;
    if (painter_asks(env_, caps_, graphics)) {
        out_.bytes += probe_question(graphics);
        answers_until_ = tty_deadline_in(kAnswerWaitMs);
    }
    use_painter();
    return true;
}

// The painter that the terminal's answers so far call for (cells where the VGA font is missing),
// drawing the newest frame from scratch when it changes.
void TerminalFrontend::use_painter() {
    replies_seen_ = decoder_.replies;
    const TerminalAnswers& a = decoder_.answers;
    const bool sizes_told = a.cell_width != told_.cell_width ||
                            a.cell_height != told_.cell_height ||
                            a.text_width != told_.text_width || a.text_height != told_.text_height;
    told_ = a;
    PainterKind kind = choose_painter(env_, caps_, a);
    if (kind != PainterKind::Cells && pixels_failed_) kind = PainterKind::Cells;
    if (painter_ && kind == painter_kind_) {
        if (sizes_told) update_size(); // other replies change nothing on the screen
        return;
    }
    if (kind == PainterKind::Pixels) {
        auto font = std::make_unique<VgaFont>();
        vga_font_baked(*font);
        // The images go on every way out, an image cut short ended first.
        if (tty_add_step("", "\x1b\\" + pixel_images_delete())) {
            painter_ = std::make_unique<PixelPainter>(std::move(font), caps_.sync);
        } else {
            pixels_failed_ = true;
            kind = PainterKind::Cells;
        }
    }
    if (kind == PainterKind::Sixel) {
        auto font = std::make_unique<VgaFont>();
        vga_font_baked(*font);
        // A sixel image cut short is ended on every way out.
        if (tty_add_step("", "\x1b\\")) {
            painter_ = std::make_unique<SixelPainter>(std::move(font), caps_.sync);
        } else {
            pixels_failed_ = true;
            kind = PainterKind::Cells;
        }
    }
    if (kind == PainterKind::Cells && !painter_) {
        TermView view;
        view.depth = detect_colour_depth();
        view.sync = caps_.sync;
        view.ascii = !caps_.utf8;
        painter_ = std::make_unique<CellPainter>(view);
    }
    painter_kind_ = kind;
    update_size();
}

// Whether the first frame still waits for the terminal's answers: until the device attributes
// (the last of them) arrive or the time is up.
bool TerminalFrontend::awaiting_answers() {
    if (answers_until_ && (decoder_.answers.attributes || tty_deadline_in(0) >= answers_until_))
        answers_until_ = 0;
    return answers_until_ != 0;
}

// Decodes what the terminal has sent: keys to events, replies to the decoder's answers;
// after_each_piece is called after each piece read.
void TerminalFrontend::read_input(int64_t now, std::vector<KeyEvent>& events,
                                  const std::function<void()>& after_each_piece) {
    char buf[4096];
    while (input_ready()) {
        // Interrupted: the signal is answered at the next pump, the input read then.
        ssize_t n = read(STDIN_FILENO, buf, sizeof buf);
        if (n <= 0) break;
        key_decoder_feed(decoder_, std::string_view(buf, static_cast<std::size_t>(n)), now, events);
        after_each_piece();
        if (n < static_cast<ssize_t>(sizeof buf)) break;
    }
}

void TerminalFrontend::stop() {
    if (tty_active()) output_finish(out_, kLastFrameWaitMs);
    tty_leave();
}

// The terminal's size in cells and the pixels of a cell (as the terminal told them, else the text
// area's over the cells), to the painter; the newest frame drawn anew.
void TerminalFrontend::update_size() {
    const TtySize size = tty_size();
    const TerminalAnswers& a = decoder_.answers;
    PixelGeometry g;
    if (size.cols > 0) {
        g.cols = size.cols;
        g.rows = size.rows;
    }
    int w = size.width, h = size.height;
    if (w == 0 || h == 0) {
        w = a.text_width;
        h = a.text_height;
    }
    if (a.cell_width > 0 && a.cell_height > 0) {
        g.cell_width = a.cell_width;
        g.cell_height = a.cell_height;
    } else if (w > 0 && h > 0) {
        g.cell_width = std::max(1, w / std::max(1, g.cols));
        g.cell_height = std::max(1, h / std::max(1, g.rows));
    } else {
        g.cell_width = 8; // what a terminal that does not tell most likely has
        g.cell_height = 16;
    }
    painter_->resize(g);
    frame_waiting_ = have_frame_ || !can_show();
}

void TerminalFrontend::present(Machine& m, const Frame& f) {
    if (hung_up_ || !tty_active()) return;
    note_place(m);
    newest_ = f;
    have_frame_ = true;
    frame_waiting_ = true;
    send_newest();
}

void TerminalFrontend::note_place(Machine& m) {
    std::string path;
    if (title_use_ == TitleUse::Off || !place_changed(place_, m.dos.backend, path)) return;
    title_ = seq::kTitleSetBegin + place_title(path, caps_.utf8) + seq::kTitleSetEnd;
    title_waiting_ = true;
}

// The title set to the current directory, ahead of the frame it goes out with.
void TerminalFrontend::add_waiting_title() {
    if (title_waiting_) out_.bytes += title_;
    title_waiting_ = false;
}

// Sends the rest of the frame on its way; once the terminal has taken it, the newest frame (the
// ones between are never drawn, so a slow terminal gets no backlog).
ClipboardResult TerminalFrontend::copy_cells(const ClipboardCells& cells, std::size_t& bytes) {
    const std::string text = picture_ansi_text(clipboard_text_picture(cells));
    bytes = text.size();
    const char* term = std::getenv("TERM");
    if (!caps_.clipboard || inside_gnu_screen(term, std::getenv("TMUX"), std::getenv("STY")))
        return ClipboardResult::NotHere;
    if (text.size() > kClipboardLargest) return ClipboardResult::TooLarge;
    out_.bytes += "\x1b]52;c;";
    append_base64(out_.bytes, reinterpret_cast<const uint8_t*>(text.data()), text.size());
    out_.bytes += "\x1b\\";
    if (output_flush(out_) == OutputState::Gone) hung_up_ = true;
    return ClipboardResult::Copied;
}

void TerminalFrontend::send_newest() {
    OutputState state = output_flush(out_);
    if (state == OutputState::Done && !awaiting_answers()) {
        add_waiting_title();
        if (frame_waiting_) painter_->paint(newest_, out_.bytes);
        frame_waiting_ = false;
        state = output_flush(out_);
    }
    if (state == OutputState::Gone) hung_up_ = true;
}

// Stops the program (a held key let go first), with its process group where asked (tty_suspend);
// the screen is drawn whole when it goes on.
void TerminalFrontend::suspend(Machine& m, int sig, bool whole_group) {
    inputs_.clear();
    key_hold_release(hold_, inputs_);
    for (const KeyInput& in : inputs_) machine_input(m, in);
    output_drop(out_);
    taken_again(tty_suspend(sig, whole_group));
}

void TerminalFrontend::taken_again(bool taken) {
    if (!taken) tty_end_by_signal(SIGHUP); // the terminal cannot be had again
    output_drop(out_);
    painter_->invalidate();
    update_size();
    title_waiting_ = !title_.empty();
    // What the terminal sends before it has the repaint (the shell's keys, the key that resumed
    // the program) is not for the program.
    decoder_.pending.clear();
    decoder_.skip = {};
    repainting_ = true;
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
    bool stop_asked = false;
    events_.clear();
    // Each piece read goes to the Machine before the next is read, so that a paste never piles
    // up here (the keyboard drops what it cannot hold).
    read_input(now, events_, [&] { take_events(m, now, stop_asked); });
    key_decoder_tick(decoder_, now, events_);
    // The keyboard protocol answered its query: its flags are pushed, and popped on the way out.
    if (decoder_.answers.keyboard && !decoder_.kitty && !keyboard_refused_) {
        decoder_.kitty = add_step_after_frame(seq::kKeyboardPush, seq::kKeyboardPop, true);
        keyboard_refused_ = !decoder_.kitty;
    }
    // An answer: pixels may take over, the sizes of the cells be told, the first frame go out.
    if (decoder_.replies != replies_seen_) {
        use_painter();
        send_newest();
    }
    take_events(m, now, stop_asked);
    // The pointer's reports once the program takes mouse input (the default view never does);
    // every way out stops them with the other steps.
    if (!mouse_asked_ && mouse_driver_in_use(m.mouse))
        mouse_asked_ = add_step_after_frame(kMouseReportsOn, kMouseReportsOff);

    if (!can_show()) key_hold_release(hold_, inputs_);
    key_hold_tick(hold_, now, inputs_);
    for (const KeyInput& in : inputs_) machine_input(m, in);
    inputs_.clear();
    // The suspend key stops the foreground process group, as the terminal driver would.
    if (stop_asked && tty_can_stop()) suspend(m, SIGTSTP, true);
}

// A step set up while the program runs: its setup goes out behind the bytes of the frame that
// the terminal may not have taken yet (written at once, it would land inside one of the frame's
// sequences, and the terminal would lose that frame's image or cells).
bool TerminalFrontend::add_step_after_frame(std::string_view setup, std::string_view undo,
                                            bool confirmed) {
    if (!tty_add_step_queued(setup, undo, confirmed)) return false;
    out_.bytes += setup;
    if (output_flush(out_) == OutputState::Gone) hung_up_ = true;
    return true;
}

// The pointer's reports to the mouse driver, at the screen's cell they point at (8 by 8 of the
// driver's virtual screen a cell); none while the screen is not shown.
void TerminalFrontend::take_mouse(Machine& m) {
    for (const MouseReport& r : decoder_.mouse) {
        int col = 0, row = 0;
        if (repainting_ || !painter_->screen_cell(r.col, r.row, col, row)) continue;
        MouseInput in;
        in.x = col * 8;
        in.y = row * 8;
        in.button = r.button;
        in.wheel = r.wheel;
        switch (r.kind) {
            case MouseReport::Press: in.kind = MouseInput::Press; break;
            case MouseReport::Release: in.kind = MouseInput::Release; break;
            case MouseReport::Move: in.kind = MouseInput::Move; break;
            case MouseReport::Wheel: in.kind = MouseInput::Wheel; break;
        }
        machine_mouse(m, in);
    }
    decoder_.mouse.clear();
}

// The decoder's events to the Machine through the hold; Ctrl-Z kept here.
void TerminalFrontend::take_events(Machine& m, int64_t now, bool& stop_asked) {
    take_mouse(m);
    if (repainting_) { // after a resume, until the repaint has gone out: nothing acts
        events_.clear();
        repainting_ = frame_waiting_ || output_busy(out_);
        return;
    }
    inputs_.clear();
    for (const KeyEvent& e : events_) {
        if (is_suspend_key(e)) {
            stop_asked = true;
            continue;
        }
        // Keys are not acted on while the screen cannot be shown; releases still go through,
        // and Ctrl-C still ends the program.
        if (!can_show() && e.kind != KeyEvent::Release && e.kind != KeyEvent::CtrlBreak) continue;
        key_hold_event(hold_, e, now, inputs_);
    }
    events_.clear();
    for (const KeyInput& in : inputs_) machine_input(m, in);
    inputs_.clear();
}

void TerminalFrontend::wait(Machine& m, int64_t deadline_ns) {
    if (!tty_active()) return;
    const int64_t until =
        std::min({deadline_ns, key_decoder_deadline(decoder_), key_hold_deadline(hold_),
                  answers_until_ ? answers_until_ : INT64_MAX});
    const int64_t now = clock_now(m.clock);
    if (until <= now) return;
    // Woken also when the terminal can take more of a frame (the Machine may sleep long at rest).
    const bool sending = !hung_up_ && output_busy(out_);
    pollfd fds[3] = {{hung_up_ ? -1 : STDIN_FILENO, POLLIN, 0},
                     {tty_signal_fd(), POLLIN, 0},
                     {sending ? STDOUT_FILENO : -1, POLLOUT, 0}};
    const int64_t left = until - now;
    timespec timeout{static_cast<time_t>(left / 1000000000), static_cast<long>(left % 1000000000)};
    if (ppoll(fds, 3, &timeout, nullptr) > 0 && (fds[0].revents & (POLLHUP | POLLERR | POLLNVAL)))
        hung_up_ = true;
}
