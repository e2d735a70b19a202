#pragma once
// SDL's libraries are started once per process and kept until exit: SDL_ttf
// and SDL_image, and the SDL subsystems asked for. Starting is cheap to repeat.
#include <string>

namespace orv::sdl {

// Image and font libraries (no display needed). False with a message on failure.
bool ensureMediaLibraries(std::string* error = nullptr);
// SDL_INIT_* flags; false with a message on failure.
bool ensureSubsystem(unsigned flags, std::string* error = nullptr);

} // namespace orv::sdl
