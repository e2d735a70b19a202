/*
 * Starts SDL's libraries and subsystems on demand, reporting a failure through the optional error
 * string.
 */
#include "platform/base/sdl/sdl_runtime.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

namespace orv::sdl {

bool ensureMediaLibraries(std::string* error) {
    static bool ready = false;
    if (ready) return true;
    if (TTF_WasInit() == 0 && TTF_Init() != 0) {
        if (error) *error = std::string("font library: ") + TTF_GetError();
        return false;
    }
    const int want = IMG_INIT_PNG | IMG_INIT_JPG;
    // IMG_Init returns the formats that are ready, so both bits must be present.
    if ((IMG_Init(want) & want) != want) {
        if (error) *error = std::string("image library: ") + IMG_GetError();
        return false;
    }
    // Set only once both libraries are up, so a failed start is tried again on the next call.
    ready = true;
    return true;
}

bool ensureSubsystem(unsigned flags, std::string* error) {
    if (SDL_WasInit(flags) == flags) return true;
    if (SDL_InitSubSystem(flags) != 0) {
        if (error) *error = SDL_GetError();
        return false;
    }
    return true;
}

} // namespace orv::sdl
