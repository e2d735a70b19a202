#pragma once
// Decides whether a frame needs drawing: only when what would be drawn
// differs from the last frame drawn (or the window asked for it). The whole
// tree is summed up in one signature each frame (positions, transforms,
// opacity, pictures, texts, colours, clips), so any screen, present or
// future, marks itself changed simply by changing its objects.
#include "platform/stage/display.h"

#include <cstdint>

namespace orv {

// A signature of everything under `root` that drawing depends on. Hidden and
// fully transparent subtrees count only as such.
[[nodiscard]] std::uint64_t sceneSignature(const DisplayObject& root);

// The same for what a group holds, leaving out where the group itself sits.
[[nodiscard]] std::uint64_t contentSignature(const Group& group);

class RedrawGate {
public:
    // True when `root` must be drawn now; the caller then draws it.
    [[nodiscard]] bool due(const DisplayObject& root);
    // The next due() is true whatever the scene (the window was exposed,
    // resized or its renderer reset).
    void invalidate() { invalid_ = true; }

private:
    std::uint64_t drawn_ = 0;
    bool invalid_ = true;
};

} // namespace orv
