/*
 * Builds rectangle outlines as polygon points for the stage renderer, which first picks the arc
 * steps from the corner's radius on screen.
 */
#include "platform/stage/sdl/rect_shape.h"

#include <algorithm>
#include <cmath>

namespace orv::sdl {

int cornerSegments(float radiusPixels) {
    if (radiusPixels <= 0.5f) return 0;
    // One step per 2.5 pixels of radius: 10 gives 4, 0.6 is raised to 2, 100 is held at 24.
    return std::clamp(static_cast<int>(std::ceil(radiusPixels / 2.5f)), 2, 24);
}

std::vector<Point> roundedRectOutline(float x0, float y0, float x1, float y1, float radius,
                                      int segments) {
    const float w = std::max(0.0f, x1 - x0), h = std::max(0.0f, y1 - y0);
    // A thick stroke's inner outline may pass a negative radius; it becomes 0 and still yields as
    // many points as the outer one, which ring() requires.
    radius = std::clamp(radius, 0.0f, std::min(w, h) / 2);
    if (segments <= 0) return {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};

    // Corner centres in clockwise order (screen y grows downwards), each
    // with the angle its arc starts at.
    constexpr float kPi = 3.14159265358979f;
    const struct {
        float cx, cy, start;
    } corners[4] = {{x0 + radius, y0 + radius, kPi},
                    {x1 - radius, y0 + radius, 1.5f * kPi},
                    {x1 - radius, y1 - radius, 0},
                    {x0 + radius, y1 - radius, 0.5f * kPi}};
    std::vector<Point> out;
    out.reserve(static_cast<size_t>(4 * (segments + 1)));
    // Both arc ends are emitted, so the straight sides are the joins between corners.
    for (const auto& c : corners)
        for (int i = 0; i <= segments; ++i) {
            const float a =
                c.start + (kPi / 2) * static_cast<float>(i) / static_cast<float>(segments);
            out.push_back({c.cx + radius * std::cos(a), c.cy + radius * std::sin(a)});
        }
    return out;
}

} // namespace orv::sdl
