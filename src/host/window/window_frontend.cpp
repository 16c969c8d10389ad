// The window frontend, the Machine's side. All of SDL lives on a display thread of its own
// (window_display), which owns the window, takes its events and presents frames with the
// display's vertical sync. The Machine's thread never waits for the display: present() leaves
// the newest frame in the mailbox, pump() gives the Machine the key presses and releases that
// arrived, wait() sleeps until a key or the deadline. So the display shows, at each of its
// refreshes, the latest frame the Machine completed, whole (no tearing), while the Machine keeps
// its own 70 Hz retraces. SIGINT is Ctrl-Break, as in the terminal: blocked in every thread of
// the frontend and taken by a thread of its own (window_interrupts).
#include "host/window/window_frontend.h"

#include "host/render/text_export.h"
#include "host/render/vga_font.h"
#include "host/title/place_title.h"
#include "host/window/window_display.h"
#include "host/window/window_interrupts.h"
#include "host/window/window_mailbox.h"
#include "host/window/window_title.h"
#include "pc/frame.h"
#include "pc/machine.h"
#include "pc/runtime/run_error.h"

#include <chrono>
#include <cstdint>
#include <deque>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>

namespace {

class WindowFrontend : public Frontend {
  public:
    ~WindowFrontend() override {
        {
            std::lock_guard<std::mutex> g(box_.lock);
            box_.quit = true;
        }
        window_display_wake(box_);
        if (display_.joinable()) display_.join();
        interrupts_.stop();
    }

    bool open(WindowOpenError& error) {
        vga_font_baked(font_);
        // Before the display thread, which keeps SIGINT blocked too.
        interrupts_.start([this] { window_mailbox_send(box_, {ctrl_break_input()}); });
        std::promise<std::string> opened;
        auto result = opened.get_future();
        display_ = std::thread([this, &opened] { window_display_thread(box_, font_, opened); });
        error.message = result.get();
        if (!error.message.empty()) {
            error.kind = WindowOpenError::kDisplay;
            display_.join();
            return false;
        }
        title_utf8_ = window_title_utf8();
        return true;
    }

    void present(Machine& m, const Frame& f) override {
        std::string path;
        if (place_changed(place_, m.dos.backend, path)) {
            {
                std::lock_guard<std::mutex> g(box_.lock);
                box_.title = place_title(path, title_utf8_);
                box_.title_new = true;
            }
            window_display_wake(box_);
        }
        screen_readout(f, *next_);
        if (sent_any_ && *next_ == *last_sent_) return; // the same picture
        std::swap(next_, last_sent_);
        sent_any_ = true;
        {
            std::lock_guard<std::mutex> g(box_.lock);
            *box_.screen = *last_sent_;
            box_.frame_new = true;
        }
        window_display_wake(box_);
    }

    // The cells as UTF-8 text with 24-bit colours, through SDL's clipboard on the display
    // thread; waited for a moment at most.
    ClipboardResult copy_cells(const ClipboardCells& cells, std::size_t& bytes) override {
        std::string text = picture_ansi_text(clipboard_text_picture(cells));
        bytes = text.size();
        if (text.size() > kClipboardLargest) return ClipboardResult::TooLarge;
        std::unique_lock<std::mutex> g(box_.lock);
        box_.clipboard = std::move(text);
        box_.clipboard_new = true;
        box_.clipboard_set = false;
        g.unlock();
        window_display_wake(box_);
        g.lock();
        const bool answered = box_.clipboard_done.wait_for(
            g, std::chrono::seconds(2), [&] { return !box_.clipboard_new || box_.quit; });
        return answered && box_.clipboard_set ? ClipboardResult::Copied : ClipboardResult::Refused;
    }

    void pump(Machine& m) override {
        if (!box_.input_waiting.load(std::memory_order_acquire)) return;
        std::deque<WindowInput> taken;
        {
            std::lock_guard<std::mutex> g(box_.lock);
            taken.swap(box_.input);
            box_.input_waiting.store(false, std::memory_order_release);
        }
        for (const WindowInput& in : taken) {
            if (in.is_mouse) {
                // Only a program that takes mouse input hears of the pointer.
                if (mouse_driver_in_use(m.mouse)) machine_mouse(m, in.mouse);
            } else if (!in.close) {
                machine_input(m, in.key);
            } else if (!closing_) {
                // The window asks once; another close request while the program ends is moot.
                closing_ = true;
                program_exit(0);
            }
        }
    }

    void wait(Machine& m, int64_t deadline_ns) override {
        const int64_t now = clock_now(m.clock);
        if (deadline_ns <= now) return;
        std::unique_lock<std::mutex> g(box_.lock);
        box_.input_arrived.wait_for(g, std::chrono::nanoseconds(deadline_ns - now),
                                    [this] { return !box_.input.empty(); });
    }

  private:
    VgaFont font_;
    WindowMailbox box_;
    std::thread display_;
    WindowInterrupts interrupts_;

    std::unique_ptr<ScreenReadout> last_sent_ = std::make_unique<ScreenReadout>();
    std::unique_ptr<ScreenReadout> next_ = std::make_unique<ScreenReadout>();
    bool sent_any_ = false;
    PlaceTracker place_;
    bool title_utf8_ = false;
    bool closing_ = false; // the window was closed: the program is ending
};

} // namespace

std::unique_ptr<Frontend> make_window_frontend(WindowOpenError& error) {
    auto w = std::make_unique<WindowFrontend>();
    if (!w->open(error)) return nullptr;
    return w;
}
