#pragma once
// Where the device picture sits in a window of any shape: scaled uniformly
// to fit, centred, with bars on the two sides it does not fill. Plain
// arithmetic, so the window's drawing and its mouse share one transform.
#include "platform/stage/display.h"

#include <optional>

namespace orv::sdl {

struct Letterbox {
    // The picture's box in window pixels; the bars are the rest.
    int x = 0, y = 0, w = 0, h = 0;

    // A window pixel as a stage point; nothing in the bars.
    [[nodiscard]] std::optional<Point> toStage(float px, float py) const;
    // The same without the bar test, for a press dragged out of the picture.
    [[nodiscard]] Point toStageUnclamped(float px, float py) const;
};

// The largest box of the device's proportions that fits `outW` x `outH`
// pixels, centred. Never smaller than one pixel each way.
[[nodiscard]] Letterbox fitLetterbox(int outW, int outH, int deviceW, int deviceH);

} // namespace orv::sdl
