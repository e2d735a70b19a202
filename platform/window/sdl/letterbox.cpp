/*
 * Fits the device picture into the window and maps window pixels back to stage points through the
 * same box. Input needs a box fitted to the current output size, or presses land beside what is
 * drawn.
 */
#include "platform/window/sdl/letterbox.h"

#include <algorithm>
#include <cmath>

namespace orv::sdl {

Letterbox fitLetterbox(int outW, int outH, int deviceW, int deviceH) {
    outW = std::max(1, outW);
    outH = std::max(1, outH);
    deviceW = std::max(1, deviceW);
    deviceH = std::max(1, deviceH);
    // The tighter side decides: a 640 x 1136 device in 1920 x 1080 scales by about 0.951, giving a
    // 608 x 1080 box at x 656.
    const double scale =
        std::min(static_cast<double>(outW) / deviceW, static_cast<double>(outH) / deviceH);
    Letterbox box;
    // Rounded, then held inside the window, so a window of exactly the
    // device's proportions has no bar of a stray pixel.
    box.w = std::clamp(static_cast<int>(std::lround(deviceW * scale)), 1, outW);
    box.h = std::clamp(static_cast<int>(std::lround(deviceH * scale)), 1, outH);
    box.x = (outW - box.w) / 2;
    box.y = (outH - box.h) / 2;
    return box;
}

// Points outside the box give coordinates outside the stage. The floor of 1 keeps a box not yet
// fitted from dividing by zero.
Point Letterbox::toStageUnclamped(float px, float py) const {
    return {(px - static_cast<float>(x)) * screenWidth / static_cast<float>(std::max(1, w)),
            (py - static_cast<float>(y)) * screenHeight / static_cast<float>(std::max(1, h))};
}

std::optional<Point> Letterbox::toStage(float px, float py) const {
    // The right and bottom edges already belong to the bars.
    if (px < static_cast<float>(x) || py < static_cast<float>(y) ||
        px >= static_cast<float>(x + w) || py >= static_cast<float>(y + h))
        return std::nullopt;
    return toStageUnclamped(px, py);
}

} // namespace orv::sdl
