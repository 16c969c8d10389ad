// The window frontend's display thread: the window opened with SDL, frames drawn by the RGB
// renderer and scaled with the CRT's 4:3 aspect, keys from SDL scancodes.
#include "host/window/window_display.h"

#include "host/render/rgb_renderer.h"
#include "host/window/sdl_keys.h"
#include "host/window/window_icon.h"
#include "host/window/x11_fullscreen.h"
#include "host/window/x11_window_facts.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <mutex>
#include <utility>

void window_display_thread(WindowMailbox& box, const VgaFont& font,
                           std::promise<std::string>& opened) {
    auto display = std::make_unique<WindowDisplay>(box, font);
    std::string error = display->open();
    if (!error.empty()) {
        display.reset();
        opened.set_value(error);
        return;
    }
    opened.set_value(std::string());
    display->run();
}

void window_display_wake(WindowMailbox& box) {
    const uint32_t type = box.wake_event.load(std::memory_order_acquire);
    if (type == 0) return;
    SDL_Event e{};
    e.type = type;
    SDL_PushEvent(&e);
}

WindowDisplay::~WindowDisplay() {
    box_.wake_event.store(0, std::memory_order_release);
}

std::string WindowDisplay::open() {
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
    sdl_ = sdl_started();
    // Without a display SDL may fall back to a driver that draws nowhere (offscreen,
    // dummy, the console's framebuffer): that is no window for a person to see.
    const char* driver = SDL_GetCurrentVideoDriver();
    bool shows = false;
    for (const char* real : {"x11", "wayland", "cocoa", "windows"})
        shows |= driver && std::strcmp(driver, real) == 0;
    if (!shows)
        return std::string("cannot open a window: no display (only the ") +
               (driver ? driver : "none") + " video driver)";
    const uint32_t wake_event = SDL_RegisterEvents(1);

    // The largest whole factor whose 4:3 image fits the desktop's usable area.
    int factor = 1;
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0)
        factor = window_whole_factor(usable.w, usable.h - 32); // room for a title bar
    window_.reset(SDL_CreateWindow("Lumarock", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                   kScreenWidth * factor, kAspectHeight * factor,
                                   SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI));
    if (!window_) return std::string("cannot open a window: ") + SDL_GetError();
    SDL_Window* window = window_.get();
    SDL_SetWindowMinimumSize(window, kScreenWidth, kAspectHeight);
    // OpenGL drawn by the CPU (a remote or virtual display) costs several times what SDL's own
    // software renderer does for one texture a frame, and has no real vsync. Where the X server
    // offers no direct rendering it can be nothing else: GL is not even loaded there (Mesa's
    // software rasterizer would hold a thread for each core and tens of megabytes).
    const bool gpu = x11_gl_may_use_gpu(window);
    if (gpu)
        renderer_.reset(
            SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC));
    if (!gpu || (renderer_ && gl_is_software())) {
        renderer_.reset();
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0"); // the window's own surface, not GL
        renderer_.reset(SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE));
    }
    if (!renderer_) renderer_.reset(SDL_CreateRenderer(window, -1, SDL_RENDERER_PRESENTVSYNC));
    if (!renderer_) renderer_.reset(SDL_CreateRenderer(window, -1, 0));
    if (!renderer_) return std::string("cannot draw in the window: ") + SDL_GetError();
    // The renderer may have made the window anew.
    x11_set_wm_name(window, SDL_GetWindowTitle(window));
    if (SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(
            const_cast<uint32_t*>(kWindowIcon), kWindowIconSize, kWindowIconSize, 32,
            kWindowIconSize * 4, SDL_PIXELFORMAT_ARGB8888)) {
        SDL_SetWindowIcon(window, icon);
        SDL_FreeSurface(icon);
    }
    pixels_.assign(static_cast<size_t>(kScreenWidth) * kScreenHeight, 0);
    SDL_SetRenderDrawColor(renderer_.get(), 0, 0, 0, 255);
    SDL_RenderClear(renderer_.get());
    SDL_RenderPresent(renderer_.get());
    box_.wake_event.store(wake_event, std::memory_order_release);
    return std::string();
}

// Whether the renderer just made draws through an OpenGL that runs on the CPU.
bool WindowDisplay::gl_is_software() {
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(renderer_.get(), &info) != 0 || !info.name) return false;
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

void WindowDisplay::run() {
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
            if (box_.clipboard_new) {
                box_.clipboard_set = SDL_SetClipboardText(box_.clipboard.c_str()) == 0;
                box_.clipboard_new = false;
                box_.clipboard.clear();
                box_.clipboard_done.notify_all();
            }
            if (box_.title_new) title.swap(box_.title);
            box_.title_new = false;
            if (box_.frame_new) {
                std::swap(shown, box_.screen);
                box_.frame_new = false;
                have_frame = redraw = true;
            }
        }
        if (!title.empty()) {
            SDL_SetWindowTitle(window_.get(), title.c_str());
            x11_set_wm_name(window_.get(), title);
        }
        if (redraw && have_frame) draw(*shown);
    }
}

// Takes one event; true when the window needs drawing again.
bool WindowDisplay::handle(const SDL_Event& e) {
    switch (e.type) {
        case SDL_QUIT: window_mailbox_send(box_, {{}, true}); return false;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_CLOSE) window_mailbox_send(box_, {{}, true});
            return e.window.event == SDL_WINDOWEVENT_EXPOSED ||
                   e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED;
        case SDL_KEYDOWN: key_down(e.key); return false;
        case SDL_KEYUP: key_up(e.key); return false;
        case SDL_MOUSEMOTION:
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
        case SDL_MOUSEWHEEL: mouse(e); return false;
        default: return false;
    }
}

void WindowDisplay::key_down(const SDL_KeyboardEvent& k) {
    const SDL_Scancode sc = k.keysym.scancode;
    const uint16_t mod = k.keysym.mod;
    if (k.repeat) return; // the Machine's typematic makes the repeats
    if ((sc == SDL_SCANCODE_RETURN || sc == SDL_SCANCODE_KP_ENTER) && (mod & KMOD_ALT)) {
        toggle_fullscreen();
        return;
    }
    const bool ctrl_only = (mod & KMOD_CTRL) && !(mod & KMOD_ALT);
    if (ctrl_only && (sc == SDL_SCANCODE_PAUSE || sc == SDL_SCANCODE_C)) {
        window_mailbox_send(box_, {ctrl_break_input()});
        return;
    }
    PcKey key;
    if (sdl_pc_key(sc, mod, key)) window_mailbox_send(box_, {key_press(key)});
}

void WindowDisplay::key_up(const SDL_KeyboardEvent& k) {
    PcKey key;
    if (sdl_pc_key(k.keysym.scancode, k.keysym.mod, key))
        window_mailbox_send(box_, {key_release(key)});
}

// A place in the window (its own coordinates) in the mouse driver's 640×200 screen, through the
// picture's fit in the renderer's output; false outside the picture.
bool WindowDisplay::mouse_place(int wx, int wy, int& x, int& y) {
    int win_w = 0, win_h = 0, out_w = 0, out_h = 0;
    SDL_GetWindowSize(window_.get(), &win_w, &win_h);
    SDL_GetRendererOutputSize(renderer_.get(), &out_w, &out_h);
    if (win_w <= 0 || win_h <= 0) return false;
    const WindowFit fit = window_fit(out_w, out_h);
    if (fit.width <= 0 || fit.height <= 0) return false;
    const int64_t px = int64_t{wx} * out_w / win_w - fit.x;
    const int64_t py = int64_t{wy} * out_h / win_h - fit.y;
    if (px < 0 || py < 0 || px >= fit.width || py >= fit.height) return false;
    x = static_cast<int>(px * kMouseScreenWidth / fit.width);
    y = static_cast<int>(py * kMouseScreenHeight / fit.height);
    return true;
}

// The pointer's moves, buttons and wheel to the Machine's thread; presses outside the picture
// are nobody's.
void WindowDisplay::mouse(const SDL_Event& e) {
    WindowInput in;
    in.is_mouse = true;
    MouseInput& mi = in.mouse;
    switch (e.type) {
        case SDL_MOUSEMOTION:
            if (!mouse_place(e.motion.x, e.motion.y, mouse_x_, mouse_y_)) return;
            mi.kind = MouseInput::Move;
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            if (!mouse_place(e.button.x, e.button.y, mouse_x_, mouse_y_)) return;
            mi.kind = e.type == SDL_MOUSEBUTTONDOWN ? MouseInput::Press : MouseInput::Release;
            if (e.button.button == SDL_BUTTON_LEFT)
                mi.button = mouse_button::kLeft;
            else if (e.button.button == SDL_BUTTON_RIGHT)
                mi.button = mouse_button::kRight;
            else if (e.button.button == SDL_BUTTON_MIDDLE)
                mi.button = mouse_button::kMiddle;
            else
                return;
            break;
        case SDL_MOUSEWHEEL: {
            // SDL counts up (away from the user) as positive; the driver the other way.
            const int steps = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? e.wheel.y : -e.wheel.y;
            if (steps == 0) return;
            mi.kind = MouseInput::Wheel;
            mi.wheel = steps;
            break;
        }
        default: return;
    }
    mi.x = mouse_x_;
    mi.y = mouse_y_;
    window_mailbox_send(box_, in);
}

// Full screen on the window's display and back. Where no window manager does it (SDL would
// then believe the window as large as the display while it stays as it was, and draw the
// picture off its centre), the window is moved over the display and back by hand.
void WindowDisplay::toggle_fullscreen() {
    SDL_Window* window = window_.get();
    const bool full = SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP;
    const bool by_hand = x11_fullscreen_by_hand(window);
    if (!full && by_hand) {
        SDL_GetWindowPosition(window, &windowed_.x, &windowed_.y);
        SDL_GetWindowSize(window, &windowed_.w, &windowed_.h);
    }
    SDL_SetWindowFullscreen(window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
    if (!by_hand) return;
    SDL_Rect bounds{0, 0, 0, 0};
    if (full)
        bounds = windowed_;
    else if (SDL_GetDisplayBounds(std::max(0, SDL_GetWindowDisplayIndex(window)), &bounds) != 0)
        return;
    x11_place_window(window, bounds.x, bounds.y, bounds.w, bounds.h);
}

void WindowDisplay::draw(const ScreenReadout& f) {
    SDL_Renderer* renderer = renderer_.get();
    int out_w = 0, out_h = 0;
    SDL_GetRendererOutputSize(renderer, &out_w, &out_h);
    const WindowFit fit = window_fit(out_w, out_h);
    const int rows = kAspectHeight * fit.factor;
    // 640 pixels across with 8-dot characters: the texture is as wide, and drawn over the
    // same 4:3 picture, as the monitor spreads its scan lines.
    const int width = f.pixel_width();
    if (!texture_ || texture_rows_ != rows || texture_width_ != width) {
        texture_.reset();
        texture_.reset(SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGB888,
                                         SDL_TEXTUREACCESS_STREAMING, width, rows));
        texture_rows_ = texture_ ? rows : 0;
        texture_width_ = width;
        if (!texture_) return;
    }
    render_readout(f, font_, pixels_.data());
    void* dst = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(texture_.get(), nullptr, &dst, &pitch) != 0) return;
    window_stretch_rows(pixels_.data(), fit.factor, static_cast<uint32_t*>(dst),
                        pitch / static_cast<int>(sizeof(uint32_t)), width);
    SDL_UnlockTexture(texture_.get());
    SDL_Texture* picture = fit.reduced() ? reduced_picture(fit) : texture_.get();
    SDL_RenderClear(renderer);
    const SDL_Rect where{fit.x, fit.y, fit.width, fit.height};
    SDL_RenderCopy(renderer, picture ? picture : texture_.get(), nullptr, &where);
    SDL_RenderPresent(renderer); // waits for the display's vertical sync
}

// The picture at the whole factor, drawn sharp (nearest) into a texture of its own that is
// then reduced smoothly (linear) to the fit; null where the renderer has no such textures.
SDL_Texture* WindowDisplay::reduced_picture(const WindowFit& fit) {
    SDL_Renderer* renderer = renderer_.get();
    const int w = kScreenWidth * fit.factor, h = kAspectHeight * fit.factor;
    if (!reduction_ || reduction_w_ != w) {
        reduction_.reset();
        reduction_w_ = 0;
        if (SDL_RenderTargetSupported(renderer))
            reduction_.reset(SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGB888,
                                               SDL_TEXTUREACCESS_TARGET, w, h));
        if (!reduction_) return nullptr;
        SDL_SetTextureScaleMode(reduction_.get(), SDL_ScaleModeLinear);
        reduction_w_ = w;
    }
    if (SDL_SetRenderTarget(renderer, reduction_.get()) != 0) return nullptr;
    SDL_RenderCopy(renderer, texture_.get(), nullptr, nullptr);
    SDL_SetRenderTarget(renderer, nullptr);
    return reduction_.get();
}
