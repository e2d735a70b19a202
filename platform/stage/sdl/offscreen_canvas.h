#pragma once
// A software renderer drawing into a surface of the device's pixel size: the
// whole headless backend, and how captures are made in the window too.
#include "platform/base/sdl/sdl_handles.h"
#include "platform/stage/display.h"
#include "platform/stage/sdl/stage_renderer.h"

#include <filesystem>
#include <memory>
#include <string>

namespace orv::sdl {

class OffscreenCanvas {
public:
    // Null (with a message) when the surface or renderer cannot be made.
    static std::unique_ptr<OffscreenCanvas> create(int width, int height, std::string* error);

    // Draws the tree as it stands now.
    void draw(const DisplayObject& root);
    [[nodiscard]] bool savePng(const std::filesystem::path& file) const;
    [[nodiscard]] bool saveJpeg(const std::filesystem::path& file, int quality) const;
    [[nodiscard]] SDL_Surface* surface() const { return surface_.get(); }
    [[nodiscard]] SDL_Renderer* renderer() const { return renderer_.get(); }
    [[nodiscard]] TextureStats stats() const { return stage_->stats(); }

private:
    OffscreenCanvas() = default;
    SurfacePtr surface_;
    RendererPtr renderer_;
    std::unique_ptr<StageRenderer> stage_;
};

} // namespace orv::sdl
