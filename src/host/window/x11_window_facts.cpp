// WM_NAME as compound text, and the X server's direct rendering extensions.
#include "host/window/x11_window_facts.h"

#include "host/window/x11_handles.h"

#ifdef LUMAROCK_X11
#include <X11/Xutil.h>

void x11_set_wm_name(SDL_Window* window, const std::string& title) {
    Display* display = nullptr;
    Window xwindow = 0;
    if (!x11_of(window, display, xwindow)) return;
    char* list[] = {const_cast<char*>(title.c_str())};
    XTextProperty name{};
    // Compound text where the title converts (the locale is UTF-8 where window_title_utf8 made
    // it so), else its ASCII as a plain string.
    if (Xutf8TextListToTextProperty(display, list, 1, XCompoundTextStyle, &name) < Success &&
        XmbTextListToTextProperty(display, list, 1, XStdICCTextStyle, &name) < Success)
        return;
    XSetWMName(display, xwindow, &name);
    XFree(name.value);
    XFlush(display);
}

bool x11_gl_may_use_gpu(SDL_Window* window) {
    Display* display = nullptr;
    Window xwindow = 0;
    if (!x11_of(window, display, xwindow)) return true;
    int opcode = 0, event = 0, error = 0;
    for (const char* direct : {"DRI3", "DRI2", "NV-GLX"})
        if (XQueryExtension(display, direct, &opcode, &event, &error)) return true;
    return false;
}

#else

void x11_set_wm_name(SDL_Window*, const std::string&) {}
bool x11_gl_may_use_gpu(SDL_Window*) {
    return true;
}

#endif
