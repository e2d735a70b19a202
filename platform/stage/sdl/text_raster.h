#pragma once
// Measuring and rasterising text with the game's fonts. Texts are one line;
// a "\n" starts a new one. Rasterised white: the colour is applied when the
// texture is drawn, so a colour change needs no new texture.
#include "platform/base/sdl/sdl_handles.h"

#include <SDL_ttf.h>

#include <string>

namespace orv::sdl {

struct PixelExtent {
    int w = 0, h = 0;
};

// The font size in pixels for a logical size at a pixel scale.
[[nodiscard]] int fontPixelSize(float size, float scale);
// Size of the text in pixels at that pixel size.
[[nodiscard]] PixelExtent measureTextPixels(const std::string& text, const std::string& font,
                                            int pixelSize);
// The text as `font` can draw it: a no-break space the font lacks (French
// puts one before "!" and "?") becomes a plain space, which looks the same;
// line breaking never sees this copy.
[[nodiscard]] std::string drawableText(TTF_Font* font, const std::string& text);
// The text drawn white on transparent, null for an empty text or no font.
[[nodiscard]] SurfacePtr rasteriseText(const std::string& text, const std::string& font,
                                       int pixelSize);

} // namespace orv::sdl
