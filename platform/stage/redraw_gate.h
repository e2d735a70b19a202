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

    // Pixels per stage unit of the target drawn on. With it set, a frame in
    // which objects only moved, no corner by half a pixel since it was
    // drawn, is not drawn: the stage already puts a still picture up to half
    // a pixel off to copy it whole, and the tail of an elastic pop wobbles
    // by tenths of a pixel for a third of its time. Such moves are drawn
    // once they add up, and as soon as the scene stops moving, so a picture
    // at rest is always exact. Unset (0), every change is drawn.
    void setPixelScale(float pixelsPerUnit) { pixelsPerUnit_ = pixelsPerUnit; }
    // True when the last call held back such a change: the caller looks
    // again a frame later, even if nothing is due, so it shows.
    [[nodiscard]] bool holding() const { return holding_; }

    // One drawn object as the last frame showed it.
    struct Drawn {
        const DisplayObject* obj = nullptr;
        std::uint64_t look = 0;  // everything drawing depends on
        std::uint64_t shape = 0; // the same but where it is (its transform)
        Affine m;                // where: its box (0, 0)-(w, h) under m
        float w = 0, h = 0;
        Bounds box;
    };

private:
    // True when something changed from last_ to now_ (the same objects in
    // the same order), and every change is a move of less than half a pixel.
    [[nodiscard]] bool onlySlightMoves() const;

    std::vector<Drawn> last_, now_;
    bool invalid_ = true;
    float pixelsPerUnit_ = 0;
    bool holding_ = false;
    std::uint64_t seen_ = 0; // the scene as the last call saw it, drawn or not
};

} // namespace orv
