#pragma once
// A picture at half its width and height, each pixel the average of the 2 x 2
// it stands for (weighted by their opacity, so see-through pixels lend no
// colour to an edge). A picture drawn at half its size or less looks smoother
// this way than sampled from the whole one, in a quarter of the memory.
#include "platform/base/sdl/sdl_handles.h"

namespace orv::sdl {

// The result is ARGB8888; `picture` is ARGB8888 or RGB24 (as decoded from a
// JPEG or an opaque PNG), null otherwise or when no memory is left. An odd
// last row or column is averaged on its own.
[[nodiscard]] SurfacePtr halfSize(SDL_Surface* picture);

} // namespace orv::sdl
