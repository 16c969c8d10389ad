// The window frontend. All of SDL lives on one thread of its own, which owns the window, takes
// its events and presents frames with the display's vertical sync. The Machine's thread never
// waits for the display: present() leaves the newest frame in a mailbox, pump() gives the
// Machine the key presses and releases that arrived, wait() sleeps until a key or the deadline. So
// the display shows, at each of its refreshes, the latest frame the Machine completed, whole (no
// tearing), while the Machine keeps its own 70 Hz retraces. SIGINT is Ctrl-Break, as in the
// terminal: blocked in every thread of the frontend and taken by a thread of its own.
#include "frontend/window/window_frontend.h"

#include "frontend/title/place_title.h"
#include "frontend/window/sdl_keys.h"
#include "frontend/window/window_scale.h"
#include "frontend/window/window_title.h"
#include "frontend/window/x11_fullscreen.h"
#include "platform/frame.h"
#include "platform/machine.h"
#include "platform/runtime/run_error.h"
#include "render/rgb_renderer.h"
#include "render/vga_font.h"

#include <SDL.h>
#include <pthread.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <future>
#include <initializer_list>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

// What the display thread hands over: a key, or the window's close.
struct Input {
    KeyInput key{};
    bool close = false;
};

// What the two threads share, each field under the mutex.
struct Mailbox {
    std::mutex lock;
    std::condition_variable input_arrived; // wakes the Machine's thread
    std::deque<Input> input;               // bounded as the keyboard bounds what it holds back
    KeyQueueBound input_bound;
    std::atomic<bool> input_waiting{false};
    // The newest screen to show.
    std::unique_ptr<ScreenReadout> screen = std::make_unique<ScreenReadout>();
    bool frame_new = false;
    std::string title; // the window's new title, where the directory changed
    bool title_new = false;
    bool quit = false; // the frontend is being destroyed
};

class WindowFrontend : public Frontend {
  public:
    ~WindowFrontend() override {
        {
            std::lock_guard<std::mutex> g(box_.lock);
            box_.quit = true;
        }
        wake_display();
        if (display_.joinable()) display_.join();
        stop_interrupts();
    }

    bool open(WindowOpenError& error) {
        if (!vga_font_load(font_, error.message)) {
            error.kind = WindowOpenError::kFont;
            return false;
        }
        start_interrupts(); // before the display thread, which keeps SIGINT blocked too
        std::promise<std::string> opened;
        auto result = opened.get_future();
        display_ = std::thread([this, &opened] { display_thread(opened); });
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
            wake_display();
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
        wake_display();
    }

    void pump(Machine& m) override {
        if (!box_.input_waiting.load(std::memory_order_acquire)) return;
        std::deque<Input> taken;
        {
            std::lock_guard<std::mutex> g(box_.lock);
            taken.swap(box_.input);
            box_.input_waiting.store(false, std::memory_order_release);
        }
        for (const Input& in : taken) {
            if (!in.close) {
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
    bool closing_ = false; // the window was closed: the program is ending

    // SIGINT taken by sigwait on a thread of its own, where it is not ignored (a background job).
    void start_interrupts() {
        struct sigaction old {};
        if (sigaction(SIGINT, nullptr, &old) != 0 || old.sa_handler == SIG_IGN) return;
        sigset_t set;
        sigemptyset(&set);
        sigaddset(&set, SIGINT);
        if (pthread_sigmask(SIG_BLOCK, &set, &mask_before_) != 0) return;
        interrupts_ = std::thread([this, set] {
            for (;;) {
                int sig = 0;
                if (sigwait(&set, &sig) != 0) continue;
                if (interrupts_end_.load(std::memory_order_acquire)) return;
                send({ctrl_break_input()});
            }
        });
    }

    void stop_interrupts() {
        if (!interrupts_.joinable()) return;
        interrupts_end_.store(true, std::memory_order_release);
        pthread_kill(interrupts_.native_handle(), SIGINT);
        interrupts_.join();
        pthread_sigmask(SIG_SETMASK, &mask_before_, nullptr);
    }

    void send(const Input& in) {
        {
            std::lock_guard<std::mutex> g(box_.lock);
            if (!in.close && !box_.input_bound.admit(in.key, box_.input.size() >= kHeldBackLimit))
                return;
            box_.input.push_back(in);
            box_.input_waiting.store(true, std::memory_order_release);
        }
        box_.input_arrived.notify_one();
    }

    void wake_display() {
        if (!sdl_ready_.load(std::memory_order_acquire)) return;
        SDL_Event e{};
        e.type = wake_event_;
        SDL_PushEvent(&e);
    }

    // --- everything below runs on the display thread ---

    void display_thread(std::promise<std::string>& opened) {
        std::string error = open_window();
        if (!error.empty()) {
            close_window();
            opened.set_value(error);
            return;
        }
        sdl_ready_.store(true, std::memory_order_release);
        opened.set_value(std::string());
        run();
        sdl_ready_.store(false, std::memory_order_release);
        close_window();
    }

    std::string open_window() {
        SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
        SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");
        SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
        if (!std::getenv("SDL_VIDEODRIVER")) {
            // Only the displays that are there: no probing of others, and their complaints.
            std::string drivers;
            if (const char* w = std::getenv("WAYLAND_DISPLAY"); w && *w) drivers = "wayland";
            if (const char* x = std::getenv("DISPLAY"); x && *x)
                drivers += drivers.empty() ? "x11" : ",x11";
            if (!drivers.empty()) SDL_SetHint(SDL_HINT_VIDEODRIVER, drivers.c_str());
        }
        if (SDL_Init(SDL_INIT_VIDEO) != 0)
            return std::string("cannot open a window: ") + SDL_GetError();
        sdl_started_ = true;
        // Without a display SDL may fall back to a driver that draws nowhere (offscreen,
        // dummy, the console's framebuffer): that is no window for a person to see.
        const char* driver = SDL_GetCurrentVideoDriver();
        bool shows = false;
        for (const char* real : {"x11", "wayland", "cocoa", "windows"})
            shows |= driver && std::strcmp(driver, real) == 0;
        if (!shows)
            return std::string("cannot open a window: no display (only the ") +
                   (driver ? driver : "none") + " video driver)";
        wake_event_ = SDL_RegisterEvents(1);

        // The largest whole factor whose 4:3 image fits the desktop's usable area.
        int factor = 1;
        SDL_Rect usable;
        if (SDL_GetDisplayUsableBounds(0, &usable) == 0)
            factor = window_whole_factor(usable.w, usable.h - 32); // room for a title bar
        window_ = SDL_CreateWindow("Lumarock", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                   kScreenWidth * factor, kAspectHeight * factor,
                                   SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
        if (!window_) return std::string("cannot open a window: ") + SDL_GetError();
        SDL_SetWindowMinimumSize(window_, kScreenWidth, kAspectHeight);
        renderer_ =
            SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
        if (renderer_ && gl_is_software()) {
            // OpenGL drawn by the CPU (a remote or virtual display) costs several times what
            // SDL's own software renderer does for one texture a frame, and has no real vsync.
            SDL_DestroyRenderer(renderer_);
            SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0"); // the window's own surface, not GL
            renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
        }
        if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_PRESENTVSYNC);
        if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, 0);
        if (!renderer_) return std::string("cannot draw in the window: ") + SDL_GetError();
        pixels_.assign(static_cast<size_t>(kScreenWidth) * kScreenHeight, 0);
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        SDL_RenderClear(renderer_);
        SDL_RenderPresent(renderer_);
        return std::string();
    }

    // Whether the renderer just made draws through an OpenGL that runs on the CPU.
    bool gl_is_software() {
        SDL_RendererInfo info;
        if (SDL_GetRendererInfo(renderer_, &info) != 0 || !info.name) return false;
        if (std::strncmp(info.name, "opengl", 6) != 0) return false;
        using GetString = const unsigned char* (*)(unsigned int);
        auto get_string = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
        if (!get_string) return false;
        const unsigned char* name = get_string(0x1F01); // GL_RENDERER
        if (!name) return false;
        const char* r = reinterpret_cast<const char*>(name);
        for (const char* soft : {"llvmpipe", "softpipe", "Software Rasterizer", "swrast"})
            if (std::strstr(r, soft)) return true;
        return false;
    }

    void close_window() {
        if (reduction_) SDL_DestroyTexture(reduction_);
        if (texture_) SDL_DestroyTexture(texture_);
        if (renderer_) SDL_DestroyRenderer(renderer_);
        if (window_) SDL_DestroyWindow(window_);
        reduction_ = nullptr;
        texture_ = nullptr;
        renderer_ = nullptr;
        window_ = nullptr;
        if (sdl_started_) SDL_Quit();
        sdl_started_ = false;
    }

    void run() {
        auto shown = std::make_unique<ScreenReadout>();
        bool have_frame = false;
        for (;;) {
            SDL_Event e;
            bool redraw = false;
            if (SDL_WaitEventTimeout(&e, 1000)) {
                redraw |= handle(e);
                while (SDL_PollEvent(&e)) redraw |= handle(e);
            }
            std::string title;
            {
                std::lock_guard<std::mutex> g(box_.lock);
                if (box_.quit) return;
                if (box_.title_new) title.swap(box_.title);
                box_.title_new = false;
                if (box_.frame_new) {
                    std::swap(shown, box_.screen);
                    box_.frame_new = false;
                    have_frame = redraw = true;
                }
            }
            if (!title.empty()) SDL_SetWindowTitle(window_, title.c_str());
            if (redraw && have_frame) draw(*shown);
        }
    }

    // Takes one event; true when the window needs drawing again.
    bool handle(const SDL_Event& e) {
        switch (e.type) {
            case SDL_QUIT: send({{}, true}); return false;
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_CLOSE) send({{}, true});
                return e.window.event == SDL_WINDOWEVENT_EXPOSED ||
                       e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED;
            case SDL_KEYDOWN: key_down(e.key); return false;
            case SDL_KEYUP: key_up(e.key); return false;
            default: return false;
        }
    }

    void key_down(const SDL_KeyboardEvent& k) {
        const SDL_Scancode sc = k.keysym.scancode;
        const uint16_t mod = k.keysym.mod;
        if (k.repeat) return; // the Machine's typematic makes the repeats
        if ((sc == SDL_SCANCODE_RETURN || sc == SDL_SCANCODE_KP_ENTER) && (mod & KMOD_ALT)) {
            toggle_fullscreen();
            return;
        }
        const bool ctrl_only = (mod & KMOD_CTRL) && !(mod & KMOD_ALT);
        if (ctrl_only && (sc == SDL_SCANCODE_PAUSE || sc == SDL_SCANCODE_C)) {
            send({ctrl_break_input()});
            return;
        }
        PcKey key;
        if (sdl_pc_key(sc, mod, key)) send({key_press(key)});
    }

    void key_up(const SDL_KeyboardEvent& k) {
        PcKey key;
        if (sdl_pc_key(k.keysym.scancode, k.keysym.mod, key)) send({key_release(key)});
    }

    // Full screen on the window's display and back. Where no window manager does it (SDL would
    // then believe the window as large as the display while it stays as it was, and draw the
    // picture off its centre), the window is moved over the display and back by hand.
    void toggle_fullscreen() {
        const bool full = SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP;
        const bool by_hand = x11_fullscreen_by_hand(window_);
        if (!full && by_hand) {
            SDL_GetWindowPosition(window_, &windowed_.x, &windowed_.y);
            SDL_GetWindowSize(window_, &windowed_.w, &windowed_.h);
        }
        SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
        if (!by_hand) return;
        SDL_Rect bounds{0, 0, 0, 0};
        if (full)
            bounds = windowed_;
        else if (SDL_GetDisplayBounds(std::max(0, SDL_GetWindowDisplayIndex(window_)), &bounds) !=
                 0)
            return;
        x11_place_window(window_, bounds.x, bounds.y, bounds.w, bounds.h);
    }

    void draw(const ScreenReadout& f) {
        int out_w = 0, out_h = 0;
        SDL_GetRendererOutputSize(renderer_, &out_w, &out_h);
        const WindowFit fit = window_fit(out_w, out_h);
        const int rows = kAspectHeight * fit.factor;
        // 640 pixels across with 8-dot characters: the texture is as wide, and drawn over the
        // same 4:3 picture, as the monitor spreads its scan lines.
        const int width = f.pixel_width();
        if (!texture_ || texture_rows_ != rows || texture_width_ != width) {
            if (texture_) SDL_DestroyTexture(texture_);
            texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB888,
                                         SDL_TEXTUREACCESS_STREAMING, width, rows);
            texture_rows_ = texture_ ? rows : 0;
            texture_width_ = width;
            if (!texture_) return;
        }
        render_readout(f, font_, pixels_.data());
        void* dst = nullptr;
        int pitch = 0;
        if (SDL_LockTexture(texture_, nullptr, &dst, &pitch) != 0) return;
        window_stretch_rows(pixels_.data(), fit.factor, static_cast<uint32_t*>(dst),
                            pitch / static_cast<int>(sizeof(uint32_t)), width);
        SDL_UnlockTexture(texture_);
        SDL_Texture* picture = fit.reduced() ? reduced_picture(fit) : texture_;
        SDL_RenderClear(renderer_);
        const SDL_Rect where{fit.x, fit.y, fit.width, fit.height};
        SDL_RenderCopy(renderer_, picture ? picture : texture_, nullptr, &where);
        SDL_RenderPresent(renderer_); // waits for the display's vertical sync
    }

    // The picture at the whole factor, drawn sharp (nearest) into a texture of its own that is
    // then reduced smoothly (linear) to the fit; null where the renderer has no such textures.
    SDL_Texture* reduced_picture(const WindowFit& fit) {
        const int w = kScreenWidth * fit.factor, h = kAspectHeight * fit.factor;
        if (!reduction_ || reduction_w_ != w) {
            if (reduction_) SDL_DestroyTexture(reduction_);
            reduction_ = nullptr;
            reduction_w_ = 0;
            if (SDL_RenderTargetSupported(renderer_))
                reduction_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB888,
                                               SDL_TEXTUREACCESS_TARGET, w, h);
            if (!reduction_) return nullptr;
            SDL_SetTextureScaleMode(reduction_, SDL_ScaleModeLinear);
            reduction_w_ = w;
        }
        if (SDL_SetRenderTarget(renderer_, reduction_) != 0) return nullptr;
        SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
        SDL_SetRenderTarget(renderer_, nullptr);
        return reduction_;
    }

    VgaFont font_;
    Mailbox box_;
    std::thread display_;
    std::atomic<bool> sdl_ready_{false};
    std::thread interrupts_;
    std::atomic<bool> interrupts_end_{false};
    sigset_t mask_before_{};
    uint32_t wake_event_ = 0;

    // The Machine's thread.
    std::unique_ptr<ScreenReadout> last_sent_ = std::make_unique<ScreenReadout>();
    std::unique_ptr<ScreenReadout> next_ = std::make_unique<ScreenReadout>();
    bool sent_any_ = false;
    PlaceTracker place_;
    bool title_utf8_ = false;

    // The display thread.
    bool sdl_started_ = false;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* texture_ = nullptr; // the frame spread down to 4:3 at the whole factor
    int texture_rows_ = 0, texture_width_ = 0;
    SDL_Texture* reduction_ = nullptr; // the same across too, to be reduced to the fit
    int reduction_w_ = 0;
    SDL_Rect windowed_{0, 0, 0, 0}; // the window's place before full screen taken by hand
    std::vector<uint32_t> pixels_;
};

} // namespace

std::unique_ptr<Frontend> make_window_frontend(WindowOpenError& error) {
    auto w = std::make_unique<WindowFrontend>();
    if (!w->open(error)) return nullptr;
    return w;
}
