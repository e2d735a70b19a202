/*
 * Ties SDL and SDL_ttf objects to their release calls through unique_ptr, so a handle can be moved
 * but not copied.
 */
#pragma once
// Owning handles for SDL objects, so every one is released exactly once.
#include <SDL.h>
#include <SDL_ttf.h>

#include <memory>

namespace orv::sdl {

// The pointer's type picks the release call. Destroying a renderer also frees its textures, so a
// TexturePtr must go before the RendererPtr it was made with.
struct SdlDeleter {
    void operator()(SDL_Surface* p) const { SDL_FreeSurface(p); }
    void operator()(SDL_Texture* p) const { SDL_DestroyTexture(p); }
    void operator()(SDL_Renderer* p) const { SDL_DestroyRenderer(p); }
    void operator()(SDL_Window* p) const { SDL_DestroyWindow(p); }
    void operator()(TTF_Font* p) const { TTF_CloseFont(p); }
};

using SurfacePtr = std::unique_ptr<SDL_Surface, SdlDeleter>;
using TexturePtr = std::unique_ptr<SDL_Texture, SdlDeleter>;
using RendererPtr = std::unique_ptr<SDL_Renderer, SdlDeleter>;
using WindowPtr = std::unique_ptr<SDL_Window, SdlDeleter>;
using FontPtr = std::unique_ptr<TTF_Font, SdlDeleter>;

} // namespace orv::sdl
