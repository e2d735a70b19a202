#pragma once
// Decides whether a frame needs drawing, and which part of it: only what
// differs from the last frame drawn (or all of it when the window asked).
// Each drawn object is summed up by how it looks (picture, text, colours,
// transform, opacity, clip) and where its box lies on the stage, so any
// screen, present or future, marks itself changed simply by changing its
// objects, and a pop of two buttons redraws their corner, not the screen.
#include "platform/stage/display.h"

#include <cstdint>
#include <vector>

namespace orv {

// A signature of everything a group holds that drawing depends on, leaving
// out where the group itself sits. Hidden and fully transparent subtrees
// count only as such.
[[nodiscard]] std::uint64_t contentSignature(const Group& group);

// What a frame has to draw again.
struct Damage {
    bool full = false; // everything
    Bounds box;        // otherwise this part of the stage (empty: nothing)
    [[nodiscard]] bool any() const { return full || (box.width() > 0 && box.height() > 0); }
};

class RedrawGate {
public:
    // What of `root` must be drawn now, against what the last call saw; the
    // caller then draws it. A change over more than `fullShare` of the stage
    // counts as full: clipping would save nothing.
    [[nodiscard]] Damage damage(const DisplayObject& root, float fullShare = 0.4f);
    // True when anything of `root` must be drawn now.
    [[nodiscard]] bool due(const DisplayObject& root) { return damage(root).any(); }
    // The next frame is drawn whole whatever the scene (the window was
    // exposed, resized or its renderer reset).
    void invalidate() { invalid_ = true; }

    // One drawn object as the last frame showed it.
    struct Drawn {
        const DisplayObject* obj = nullptr;
        std::uint64_t look = 0;
        Bounds box;
    };

private:
    std::vector<Drawn> last_, now_;
    bool invalid_ = true;
};

} // namespace orv
