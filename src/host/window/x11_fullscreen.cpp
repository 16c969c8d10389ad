// The root window's _NET_SUPPORTED list tells whether a window manager handles full screen;
// without one, moving and resizing a window takes effect at once.
#include "host/window/x11_fullscreen.h"

#include "host/window/x11_handles.h"

#ifdef LUMAROCK_X11
#include <X11/Xatom.h>

bool x11_fullscreen_by_hand(SDL_Window* window) {
    Display* display = nullptr;
    Window xwindow = 0;
    if (!x11_of(window, display, xwindow)) return false;
    // With True, an atom nobody has interned on this server comes back as None; then nothing there
    // can be announcing full screen, and the answer is by hand.
    const Atom supported = XInternAtom(display, "_NET_SUPPORTED", True);
    const Atom fullscreen = XInternAtom(display, "_NET_WM_STATE_FULLSCREEN", True);
    if (supported == None || fullscreen == None) return true;
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    bool handled = false;
    // Reads at most 4096 atoms. Xlib returns format 32 items as longs, the size of Atom even where
    // long has 64 bits, so the cast below steps correctly.
    if (XGetWindowProperty(display, DefaultRootWindow(display), supported, 0, 4096, False, XA_ATOM,
                           &type, &format, &count, &after, &data) == Success &&
        data && type == XA_ATOM && format == 32) {
        const auto* atoms = reinterpret_cast<const Atom*>(data);
        for (unsigned long i = 0; i < count && !handled; ++i) handled = atoms[i] == fullscreen;
    }
    // Outside the test above, because Xlib can allocate data even when the type or format is not
    // the one wanted.
    if (data) XFree(data);
    return !handled;
}

void x11_place_window(SDL_Window* window, int x, int y, int w, int h) {
    Display* display = nullptr;
    Window xwindow = 0;
    if (!x11_of(window, display, xwindow)) return;
    XMoveResizeWindow(display, xwindow, x, y, static_cast<unsigned>(w), static_cast<unsigned>(h));
    XRaiseWindow(display, xwindow);
    // Sends the queued requests and waits until the server has processed them; False keeps events
    // already queued for SDL to read.
    XSync(display, False);
}

#else

bool x11_fullscreen_by_hand(SDL_Window*) {
    return false;
}
void x11_place_window(SDL_Window*, int, int, int, int) {}

#endif
