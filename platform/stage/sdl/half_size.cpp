/*
 * Averages blocks of four source pixels into a new surface. halfSize picks a pixel reader by the
 * surface's format and passes it to halve, which does the averaging without knowing the source
 * layout. The source is only read, and the caller owns the result.
 */
#include "platform/stage/sdl/half_size.h"

#include <algorithm>

namespace orv::sdl {

namespace {

// `pixel(row, x)`: the ARGB value of pixel x of a row of the picture.
template <typename Pixel> SurfacePtr halve(SDL_Surface* picture, Pixel pixel) {
    const int w = picture->w, h = picture->h;
    SurfacePtr half(
        SDL_CreateRGBSurfaceWithFormat(0, (w + 1) / 2, (h + 1) / 2, 32, SDL_PIXELFORMAT_ARGB8888));
    if (!half) return nullptr;
    if (SDL_MUSTLOCK(picture) && SDL_LockSurface(picture) != 0) return nullptr;
    const auto row = [](SDL_Surface* s, int y) {
        return static_cast<Uint8*>(s->pixels) + static_cast<std::ptrdiff_t>(y) * s->pitch;
    };
    for (int y = 0; y < half->h; ++y) {
        const Uint8* in[2] = {row(picture, 2 * y), row(picture, std::min(2 * y + 1, h - 1))};
        auto* out = reinterpret_cast<Uint32*>(row(half.get(), y));
        for (int x = 0; x < half->w; ++x) {
            // In a picture 5 wide the last output pixel, x = 2, reads column 4 twice instead of
            // column 5, which would lie outside the row.
            const int xs[2] = {2 * x, std::min(2 * x + 1, w - 1)};
            Uint32 alpha = 0, r = 0, g = 0, b = 0;
            for (const Uint8* line : in)
                for (int xi : xs) {
                    const Uint32 p = pixel(line, xi), a = p >> 24;
                    alpha += a;
                    r += ((p >> 16) & 0xFF) * a;
                    g += ((p >> 8) & 0xFF) * a;
                    b += (p & 0xFF) * a;
                }
            // Nothing visible in the block, and mean would divide by zero.
            if (alpha == 0) {
                out[x] = 0;
                continue;
            }
            const auto mean = [alpha](Uint32 sum) { return (sum + alpha / 2) / alpha; };
            // One opaque red pixel beside three clear ones gives alpha 255 and r 65025: the red
            // stays 255 while the opacity becomes 257 / 4 = 64.
            out[x] = ((alpha + 2) / 4) << 24 | mean(r) << 16 | mean(g) << 8 | mean(b);
        }
    }
    if (SDL_MUSTLOCK(picture)) SDL_UnlockSurface(picture);
    return half;
}

} // namespace

SurfacePtr halfSize(SDL_Surface* picture) {
    if (!picture) return nullptr;
    switch (picture->format->format) {
    case SDL_PIXELFORMAT_ARGB8888:
        return halve(picture, [](const Uint8* row, int x) {
            return reinterpret_cast<const Uint32*>(row)[x];
        });
    case SDL_PIXELFORMAT_RGB24:
        return halve(picture, [](const Uint8* row, int x) {
            const Uint8* p = row + 3 * x;
            return 0xFF000000u | Uint32{p[0]} << 16 | Uint32{p[1]} << 8 | p[2];
        });
    default:
        return nullptr;
    }
}

} // namespace orv::sdl
