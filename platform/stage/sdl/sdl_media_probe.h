#pragma once
// The media probe backed by the real fonts and picture files: texts are
// measured with SDL_ttf at the device's resolution and reported in logical
// units; pictures are decoded once to learn their size.
#include "platform/stage/media.h"

namespace orv::sdl {

class SdlMediaProbe final : public MediaProbe {
public:
    [[nodiscard]] std::optional<PixelSize> imageSize(const std::string& file) override;
    [[nodiscard]] bool decodes(const std::string& file) override;
    [[nodiscard]] TextSize measureText(const std::string& text, const std::string& font,
                                       float size) override;
};

// Pixels per logical unit used for rasterising text on the current device.
[[nodiscard]] float deviceTextScale();

} // namespace orv::sdl
