// SDL's objects held by std::unique_ptr, each released by its own SDL call: the video
// subsystem (SDL_Quit), the window, the renderer and textures.
#pragma once

#include <SDL.h>

#include <memory>

struct SdlQuit {
    void operator()(const void*) const { SDL_Quit(); }
};
struct SdlDestroyWindow {
    void operator()(SDL_Window* w) const { SDL_DestroyWindow(w); }
};
struct SdlDestroyRenderer {
    void operator()(SDL_Renderer* r) const { SDL_DestroyRenderer(r); }
};
struct SdlDestroyTexture {
    void operator()(SDL_Texture* t) const { SDL_DestroyTexture(t); }
};

// SDL started: holds a token (sdl_started()), not an object of SDL's.
using SdlSubsystem = std::unique_ptr<const void, SdlQuit>;
using SdlWindowPtr = std::unique_ptr<SDL_Window, SdlDestroyWindow>;
using SdlRendererPtr = std::unique_ptr<SDL_Renderer, SdlDestroyRenderer>;
using SdlTexturePtr = std::unique_ptr<SDL_Texture, SdlDestroyTexture>;

// The holder of a subsystem SDL_Init started; SDL_Quit when it goes.
inline SdlSubsystem sdl_started() {
    static const char token = 0;
    return SdlSubsystem(&token);
}
