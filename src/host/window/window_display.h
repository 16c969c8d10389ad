// The window frontend's display thread: SDL, the window and its renderer, all made, used and
// released on that one thread. It shows the newest frame the mailbox holds at each of the
// display's refreshes (vertical sync), and hands the window's keys and close to the mailbox.
#pragma once

#include "host/render/vga_font.h"
#include "host/window/sdl_handles.h"
#include "host/window/window_mailbox.h"
#include "host/window/window_scale.h"

#include <cstdint>
#include <future>
#include <string>
#include <vector>

class WindowDisplay {
  public:
    WindowDisplay(WindowMailbox& box, const VgaFont& font) : box_(box), font_(font) {}
    ~WindowDisplay(); // no more wake-ups, then the textures, renderer, window and SDL go
    WindowDisplay(const WindowDisplay&) = delete;
    WindowDisplay& operator=(const WindowDisplay&) = delete;

    // Starts SDL and opens the window; empty, or why there is no window.
    std::string open();
    // Shows frames and takes events until the mailbox says quit.
    void run();

  private:
    bool gl_is_software();
    bool handle(const SDL_Event& e);
    void key_down(const SDL_KeyboardEvent& k);
    void key_up(const SDL_KeyboardEvent& k);
    void mouse(const SDL_Event& e);
    bool mouse_place(int wx, int wy, int& x, int& y);
    void toggle_fullscreen();
    void draw(const ScreenReadout& f);
    SDL_Texture* reduced_picture(const WindowFit& fit);

    WindowMailbox& box_;
    const VgaFont& font_;
    // Declared in the order they are made, so released the other way round.
    SdlSubsystem sdl_;
    SdlWindowPtr window_;
    SdlRendererPtr renderer_;
    SdlTexturePtr texture_; // the frame spread down to 4:3 at the whole factor
    int texture_rows_ = 0, texture_width_ = 0;
    SdlTexturePtr reduction_; // the same across too, to be reduced to the fit
    int reduction_w_ = 0;
    SDL_Rect windowed_{0, 0, 0, 0};     // the window's place before full screen taken by hand
    int mouse_x_ = 320, mouse_y_ = 100; // where the pointer was last, in the driver's screen
    std::vector<uint32_t> pixels_;
};

// The display thread's whole life: opens the window and tells opened the outcome (empty, or
// the reason, after everything is released again), then runs until the mailbox says quit.
void window_display_thread(WindowMailbox& box, const VgaFont& font,
                           std::promise<std::string>& opened);

// Wakes the display thread to look into the mailbox; from any thread, harmless before SDL runs.
void window_display_wake(WindowMailbox& box);
