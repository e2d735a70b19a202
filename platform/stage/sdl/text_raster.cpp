/*
 * Turns strings into pixel sizes and white surfaces; measuring and drawing both pass through
 * drawableText, so a width is taken from the same characters that are drawn.
 */
#include "platform/stage/sdl/text_raster.h"

#include "platform/stage/sdl/font_library.h"

#include <algorithm>
#include <cmath>

namespace orv::sdl {

// Halves round away from zero, so size 10 at scale 1.25 gives 13; anything rounding below 1
// becomes 1.
int fontPixelSize(float size, float scale) {
    return std::max(1, static_cast<int>(std::lround(size * scale)));
}

std::string drawableText(TTF_Font* font, const std::string& text) {
    static const std::string nbsp = "\xC2\xA0", narrowNbsp = "\xE2\x80\xAF";
    std::string out = text;
    for (const auto& [from, cp] : {std::pair{nbsp, 0xA0u}, std::pair{narrowNbsp, 0x202Fu}}) {
        if (out.find(from) == std::string::npos || TTF_GlyphIsProvided32(font, cp)) continue;
        // Each two- or three-byte sequence shrinks to one space, so the search resumes one byte
        // on, just past it.
        for (size_t at = out.find(from); at != std::string::npos; at = out.find(from, at + 1))
            out.replace(at, from.size(), " ");
    }
    return out;
}

PixelExtent measureTextPixels(const std::string& text, const std::string& font, int pixelSize) {
    TTF_Font* f = fontLibrary().font(font, pixelSize);
    if (!f) return {0, pixelSize};
    PixelExtent extent;
    size_t start = 0;
    int lines = 0;
    while (true) {
        const size_t end = text.find('\n', start);
        const std::string line =
            drawableText(f, text.substr(start, end == std::string::npos ? end : end - start));
        int w = 0, h = 0;
        // An empty line, or one that fails to measure, adds no width but still counts towards the
        // height.
        if (!line.empty() && TTF_SizeUTF8(f, line.c_str(), &w, &h) == 0)
            extent.w = std::max(extent.w, w);
        ++lines;
        if (end == std::string::npos) break;
        start = end + 1;
    }
    // The last line takes the full font height, those before it one line skip each: "a\n\nb" is
    // one height plus two skips.
    extent.h = TTF_FontHeight(f) + (lines - 1) * TTF_FontLineSkip(f);
    return extent;
}

SurfacePtr rasteriseText(const std::string& text, const std::string& font, int pixelSize) {
    if (text.empty()) return nullptr;
    TTF_Font* f = fontLibrary().font(font, pixelSize);
    if (!f) return nullptr;
    const SDL_Color white{255, 255, 255, 255};
    const std::string drawable = drawableText(f, text);
    // Wrap width 0 breaks only at newlines, never at a width.
    SurfacePtr drawn(drawable.find('\n') == std::string::npos
                         ? TTF_RenderUTF8_Blended(f, drawable.c_str(), white)
                         : TTF_RenderUTF8_Blended_Wrapped(f, drawable.c_str(), white, 0));
    return drawn;
}

} // namespace orv::sdl
