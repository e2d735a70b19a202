#pragma once
// Writes a surface as an 8-bit RGBA PNG, trading file size for speed: shots
// are written often (every script step may take one) and read by tools, not
// shipped, so the fastest deflate level and no row filters are used.
#include "platform/base/sdl/sdl_handles.h"

#include <filesystem>

namespace orv::sdl {

// False (and nothing promised about the file) when it cannot be written.
[[nodiscard]] bool writePngFast(SDL_Surface* surface, const std::filesystem::path& file);

} // namespace orv::sdl
