#pragma once
// A picture at half its width and height, each pixel the average of the 2 x 2
// it stands for (weighted by their opacity, so see-through pixels lend no
// colour to an edge). A picture drawn at half its size or less looks smoother
// this way than sampled from the whole one, in a quarter of the memory.
#include "platform/sdl/sdl_handles.h"

namespace orv::sdl {

// Null when `picture` is not ARGB8888 or no memory is left; an odd last row
// or column is averaged on its own.
[[nodiscard]] SurfacePtr halfSize(SDL_Surface* picture);

} // namespace orv::sdl
