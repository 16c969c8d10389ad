// Closing a window as a window manager asks it to, for the window tests (apart from the tests
// themselves, since Xlib's macros clash with GoogleTest's names). An X error (the window gone
// meanwhile) is recorded by a handler of our own and makes the result false: Xlib's default
// handler would end the test process, leaving what it started behind.
#include <X11/Xlib.h>

#include <cstdlib>
#include <string>

namespace {

// The error of the current call, if one came (the calls are made from one thread at a time).
int g_error = 0;
bool g_connection_lost = false;

int record_error(Display*, XErrorEvent* e) {
    g_error = e->error_code;
    return 0;
}
void record_connection_lost(Display*, void*) {
    g_connection_lost = true;
}

} // namespace

bool x_close_window(const std::string& display, const std::string& window, std::string& why) {
    Display* d = XOpenDisplay(display.c_str());
    if (!d) {
        why = "cannot connect to " + display;
        return false;
    }
    g_error = 0;
    g_connection_lost = false;
    const XErrorHandler before = XSetErrorHandler(record_error);
    XSetIOErrorExitHandler(d, record_connection_lost, nullptr);
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = static_cast<Window>(std::strtoul(window.c_str(), nullptr, 10));
    e.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = static_cast<long>(XInternAtom(d, "WM_DELETE_WINDOW", False));
    e.xclient.data.l[1] = CurrentTime;
    bool sent = XSendEvent(d, e.xclient.window, False, NoEventMask, &e) != 0;
    // Waits for the server's answer, so that an error comes while our handler is in place.
    XSync(d, False);
    XSetErrorHandler(before);
    const bool ok = sent && g_error == 0 && !g_connection_lost;
    if (!sent) why = "the event was not sent to window " + window;
    if (g_error != 0) why = "window " + window + ": X error " + std::to_string(g_error);
    if (g_connection_lost) why = "the connection to " + display + " was lost";
    XCloseDisplay(d);
    return ok;
}
