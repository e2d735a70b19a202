#pragma once
// Outlines of (rounded) rectangles as polygons, for filling and stroking with
// triangles. Plain geometry in the rectangle's local units, (0,0) top-left.
#include "platform/stage/display.h"

#include <vector>

namespace orv::sdl {

// Points of the rectangle's outline, clockwise from the top-left corner's
// arc. `radius` is clamped to half the shorter side; `segments` is the
// number of steps along each corner's arc (0 for sharp corners). With
// segments > 0 there are always 4 * (segments + 1) points, even at radius 0,
// so two outlines with the same segments can be joined into a ring.
[[nodiscard]] std::vector<Point> roundedRectOutline(float x0, float y0, float x1, float y1,
                                                    float radius, int segments);

// Arc steps for a corner of `radiusPixels` on screen: smooth but cheap.
[[nodiscard]] int cornerSegments(float radiusPixels);

} // namespace orv::sdl
