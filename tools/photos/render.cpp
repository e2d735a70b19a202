/*
 * Draws a picture from back to front: background, vignette, then the emoji in recipe order, with
 * any shadow pasted just before its emoji.
 */
#include "tools/photos/render.h"

#include "tools/photos/layout.h"

namespace orv::photos {

Image renderRecipe(const Recipe& r, EmojiFont& font, int side) {
    Image img(side, side);
    paintBackground(img, r.bg, r.gradient);
    addVignette(img, 0.16f);
    std::vector<Placement> places = layoutPicture(r, side);
    for (size_t i = 0; i < places.size() && i < r.emoji.size(); ++i) {
        const Image* g = font.glyph(r.emoji[i]);
        // An emoji without a glyph is left out; the others keep their places.
        if (!g) continue;
        if (r.shadow) pasteShadow(img, *g, places[i], 0.28f);
        paste(img, *g, places[i]);
    }
    return img;
}

} // namespace orv::photos
