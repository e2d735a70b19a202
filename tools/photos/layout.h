// Where the one to three emoji of a picture sit.
#pragma once

#include "tools/photos/image.h"
#include "tools/photos/recipe.h"

#include <vector>

namespace orv::photos {

// One placement per emoji, in drawing order (later ones on top), for a square
// picture of `side` pixels. Sizes in the recipe are for a 240-pixel picture.
std::vector<Placement> layoutPicture(const Recipe& r, int side);

} // namespace orv::photos
