/*
 * Renders a display tree in memory and saves the result as a picture. The surface is the
 * renderer's target and the renderer is what the stage draws with, so create builds them in that
 * order, and the members are destroyed in the reverse one. Call draw before saving, since the save
 * methods just encode what the surface holds.
 */
#include "platform/stage/sdl/offscreen_canvas.h"

#include "platform/base/sdl/sdl_runtime.h"
#include "platform/stage/sdl/png_writer.h"

#include <SDL_image.h>

namespace orv::sdl {

std::unique_ptr<OffscreenCanvas> OffscreenCanvas::create(int width, int height,
                                                         std::string* error) {
    if (!ensureMediaLibraries(error)) return nullptr;
    std::unique_ptr<OffscreenCanvas> c(new OffscreenCanvas());
    c->surface_.reset(
        SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888));
    if (c->surface_) c->renderer_.reset(SDL_CreateSoftwareRenderer(c->surface_.get()));
    // Also catches a failed surface, as the renderer is then never made.
    if (!c->renderer_) {
        if (error) *error = std::string("offscreen renderer: ") + SDL_GetError();
        return nullptr;
    }
    SDL_SetRenderDrawBlendMode(c->renderer_.get(), SDL_BLENDMODE_BLEND);
    c->stage_ = std::make_unique<StageRenderer>(c->renderer_.get());
    return c;
}

void OffscreenCanvas::draw(const DisplayObject& root) {
    stage_->draw(root, surface_->w, surface_->h);
    SDL_RenderPresent(renderer_.get()); // the software renderer writes through on present
}

bool OffscreenCanvas::savePng(const std::filesystem::path& file) const {
    return writePngFast(surface_.get(), file);
}

bool OffscreenCanvas::saveJpeg(const std::filesystem::path& file, int quality) const {
    return IMG_SaveJPG(surface_.get(), file.c_str(), quality) == 0;
}

} // namespace orv::sdl
