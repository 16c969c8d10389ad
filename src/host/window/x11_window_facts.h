// What SDL leaves undone for a window on X: the window's name in the form every X client reads,
// and whether OpenGL there could be drawn by a GPU at all.
#pragma once

#include <string>

struct SDL_Window;

// Sets WM_NAME to the title as compound text, which every client decodes (SDL sets it with an
// encoding of its own that clients reading it through Xlib's locale conversions do not know).
// Does nothing off X.
void x11_set_wm_name(SDL_Window* window, const std::string& title);

// False when the window is on an X server that offers no direct rendering (no DRI3, DRI2 or
// NV-GLX extension: Xvfb, a VNC server, a display forwarded over ssh), where OpenGL can only be
// drawn by the CPU; true elsewhere, and off X.
bool x11_gl_may_use_gpu(SDL_Window* window);
