// Full screen on an X display whose window manager does not take windows to full screen (or
// where there is none): the window is moved over the whole display, and back, by hand, so that
// what SDL believes of its size is what the window really is.
#pragma once

struct SDL_Window;

// Whether the window is on X and nothing there handles _NET_WM_STATE_FULLSCREEN.
bool x11_fullscreen_by_hand(SDL_Window* window);

// Places the X window at x, y with the size w × h, raised, and waits until the server has done so.
void x11_place_window(SDL_Window* window, int x, int y, int w, int h);
