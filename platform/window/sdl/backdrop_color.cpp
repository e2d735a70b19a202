/*
 * Finds the picture that fills the back of the stage and averages its colour for the window's
 * bars. The result is kept with the picture's file and version, so the pixels are read again only
 * when one of them changes. Without such a picture, or while the image store does not know its
 * file, the answer is black and the kept colour stays as it was.
 */
#include "platform/window/sdl/backdrop_color.h"

#include "platform/stage/sdl/image_store.h"

#include <algorithm>

namespace orv::sdl {

namespace {

// The backmost shown picture covering the whole stage, if any.
const Image* backdrop(const Group& stage) {
    for (const auto& child : stage.children()) {
        if (!child || child->isRemoved() || !child->isVisible || child->alpha <= 0) continue;
        if (child->type() != ObjectType::Image) continue;
        const Bounds b = child->contentBounds();
        // Half a stage unit of slack on each side lets a picture count as covering despite small
        // rounding errors.
        if (b.xMin <= 0.5f && b.yMin <= 0.5f && b.xMax >= screenWidth - 0.5f &&
            b.yMax >= screenHeight - 0.5f)
            return static_cast<const Image*>(child.get());
    }
    return nullptr;
}

// The mean of a grid of samples: cheap, and near enough for a bar.
SDL_Color meanColor(SDL_Surface* s) {
    constexpr int kSteps = 24;
    std::uint64_t r = 0, g = 0, b = 0, n = 0;
    if (SDL_MUSTLOCK(s) && SDL_LockSurface(s) != 0) return {0, 0, 0, 255};
    const int bpp = s->format->BytesPerPixel;
    for (int j = 0; j < kSteps; ++j)
        for (int i = 0; i < kSteps; ++i) {
            // Samples the middle of each grid cell, so the index stays inside the picture: at 480
            // wide, x runs from 10 to 470. Pictures smaller than the grid just have pixels sampled
            // more than once.
            const int x = (2 * i + 1) * s->w / (2 * kSteps), y = (2 * j + 1) * s->h / (2 * kSteps);
            // Rows are pitch bytes apart, which may be more than the width times the pixel size.
            const auto* p = static_cast<const Uint8*>(s->pixels) + y * s->pitch + x * bpp;
            Uint32 v = 0;
            SDL_memcpy(&v, p, static_cast<size_t>(std::min(bpp, 4)));
            Uint8 cr, cg, cb, ca;
            SDL_GetRGBA(v, s->format, &cr, &cg, &cb, &ca);
            r += cr;
            g += cg;
            b += cb;
            ++n;
        }
    if (SDL_MUSTLOCK(s)) SDL_UnlockSurface(s);
    if (n == 0) return {0, 0, 0, 255};
    return {static_cast<Uint8>(r / n), static_cast<Uint8>(g / n), static_cast<Uint8>(b / n), 255};
}

} // namespace

SDL_Color BackdropColor::of(const Group& stage) {
    const Image* image = backdrop(stage);
    if (!image) return {0, 0, 0, 255};
    const auto info = imageStore().known(image->file());
    if (!info) return {0, 0, 0, 255};
    if (image->file() != file_ || info->version != version_) {
        file_ = image->file();
        version_ = info->version;
        SDL_Surface* px = imageStore().pixels(file_);
        // Black is kept as well when the pixels cannot be had, so a failure is not retried until
        // the file or version changes.
        color_ = px && px->format->BytesPerPixel <= 4 ? meanColor(px) : SDL_Color{0, 0, 0, 255};
    }
    return color_;
}

} // namespace orv::sdl
