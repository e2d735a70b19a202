#pragma once
// Captions with depth: a text over a copy of itself a few units lower, black
// (or any colour) and faded, so it reads on any background. Every screen builds
// its shaded captions here, single lines and wrapped texts alike.
#include "platform/stage/display.h"
#include "ui/text_layout.h"

#include <memory>
#include <string>

namespace orv {

// Where the copy lies and how it looks. Its colour's opacity (`fill`) and
// its opacity as an object (`alpha`) both fade it; screens use one or the
// other, and the scene dump shows only `alpha`.
struct Shade {
    float dx = 0;
    float dy = 2;
    float fill = 1;
    float alpha = 1;
    RgbColor color{0, 0, 0};
};

struct ShadedText {
    std::shared_ptr<Text> shade;
    std::shared_ptr<Text> txt;
};

// The text at (x, y) of `parent` over its copy at (x + dx, y + dy); the copy
// is inserted first, so it lies behind.
ShadedText shadedText(Group* parent, const std::string& text, float x, float y,
                      const std::string& font, float size, const Shade& shade = {});

struct ShadedWrap {
    std::shared_ptr<Group> shade;
    std::shared_ptr<Group> txt;
};

// `text` wrapped twice with `style`: the copy in the shade's colour, `dy`
// lower and at the shade's `alpha`, then the text in the style's colour, both
// inserted into `parent`. Nothing is built for an empty text.
ShadedWrap shadedWrappedText(Group& parent, const std::string& text, const WrapStyle& style,
                             const Shade& shade);

} // namespace orv
