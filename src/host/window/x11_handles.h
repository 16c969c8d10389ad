// The X display and window under an SDL window, for the Xlib calls that SDL does not make.
// LUMAROCK_X11 says whether SDL and Xlib were built with X at all.
#pragma once

#include <SDL.h>
#include <SDL_syswm.h>

#if defined(SDL_VIDEO_DRIVER_X11) && __has_include(<X11/Xlib.h>)
#define LUMAROCK_X11 1
#include <X11/Xlib.h>

// False when the window is not on X.
inline bool x11_of(SDL_Window* window, Display*& display, Window& xwindow) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
    display = info.info.x11.display;
    xwindow = info.info.x11.window;
    return display != nullptr;
}
#endif
