#pragma once
// The game's picture buttons (next word, restart, more games): a button
// picture with a caption over its black copy. The caption is squeezed to its
// widest, so long translations never spill over the picture's edges.
#include "platform/stage/display.h"

#include <memory>
#include <string>

namespace orv {

struct CaptionStyle {
    float size = 32;
    float shadeDy = 2;       // the black copy lies this much lower
    float shadeAlpha = 0.8f; // and is this opaque
    float dy = 0;            // the caption's centre below the picture's centre
    float maxWidth = 220;    // the widest the caption may be
    std::string font;        // the caption's font
};

// Dresses `button` with the picture `file` of `width` x `height` and the
// caption `text` (named "img" and "caption" in the scene dump), and centres
// the button on its position. Returns the caption.
std::shared_ptr<Group> dressPictureButton(Group& button, const std::string& file, float width,
                                          float height, const std::string& text,
                                          const CaptionStyle& style);

} // namespace orv
