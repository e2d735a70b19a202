// Turns one recipe into a picture.
#pragma once

#include "tools/photos/emoji_font.h"
#include "tools/photos/image.h"
#include "tools/photos/recipe.h"

namespace orv::photos {

constexpr int kPictureSide = 600;

// The recipe drawn on a square of `side` pixels; the emoji must pass font.check().
Image renderRecipe(const Recipe& r, EmojiFont& font, int side = kPictureSide);

} // namespace orv::photos
