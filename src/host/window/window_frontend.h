// The window frontend: the Machine's frames in an SDL2 window titled "Lumarock — " and the host
// path of the current directory, drawn by the RGB renderer and scaled with the CRT's 4:3 aspect;
// keys from SDL scancodes.
// Built with -DLUMAROCK_WINDOW=ON (the default).
#pragma once

#include "pc/frontend_port.h"

#include <memory>
#include <string>

// Why the window did not open (SDL found no display to open it on), in a line.
struct WindowOpenError {
    enum Kind { kNone, kDisplay } kind = kNone;
    std::string message;
};

// Opens the window. Returns null with the reason in error when SDL cannot open a window.
// Destroying the frontend closes the window and shuts SDL down; nothing else needs restoring.
// Closing the window ends the program: pump() throws ProgramExit{0}.
std::unique_ptr<Frontend> make_window_frontend(WindowOpenError& error);
