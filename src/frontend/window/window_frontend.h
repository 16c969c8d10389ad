// The window frontend: the Machine's frames in an SDL2 window titled "Lumarock — " and the host
// path of the current directory, drawn by the RGB renderer and scaled with the CRT's 4:3 aspect;
// keys from SDL scancodes.
// Built when the lumarock_window library exists, which defines LUMAROCK_HAVE_WINDOW for users.
#pragma once

#include "platform/frontend_port.h"

#include <memory>
#include <string>

// Opens the window. Returns null with a one-line message in error when the VGA font is missing
// (the message names the package fonts-pc) or SDL cannot open a window (no display).
// Destroying the frontend closes the window and shuts SDL down; nothing else needs restoring.
// Closing the window ends the program: pump() throws ProgramExit{0}.
std::unique_ptr<Frontend> make_window_frontend(std::string& error);

// True when the font could be the reason make_window_frontend failed, so the caller can tell
// "font missing" (exit code 1) from "no display" (fall back to the terminal).
bool window_error_is_font(const std::string& error);
