#pragma once
// Text layout helpers: wrapped texts, boxed captions, squeezing to a box and
// upper-casing in all seven languages. They keep no state; each call builds
// new display objects that the caller owns from then on.
#include "platform/stage/display.h"
#include "setup/rules.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace orv {

// The font the system uses when a caller names none.
inline constexpr const char* systemFont = "native.systemFont";

// A caption on a coloured box with a soft shadow: shadow, box, txt, drawn in
// that order. The group's origin is the box's centre.
struct BoxedText : Group {
    std::shared_ptr<Rect> shadow;
    std::shared_ptr<Rect> box;
    std::shared_ptr<Text> txt;
};

// Boxed captions, one per line; `lines` in line order.
struct WrappedBoxedText : Group {
    std::vector<std::shared_ptr<BoxedText>> lines;
};

struct WrapStyle {
    std::optional<std::string> font; // system font when absent
    float size = 12;
    RgbColor color{255, 255, 255};
    std::optional<float> maxWidth; // the stage width when absent
    bool keepLeft = false;         // lines keep their left edge at x = 0
    std::optional<float> pitch;    // 1.3 x size when absent
};

// Breaks `text` into centred lines no wider than maxWidth (words are never
// split). Null for an empty text.
std::shared_ptr<Group> autoWrappedText(const std::string& text, const WrapStyle& style = {});

// The same breaking, every line drawn as an upper-cased boxed caption.
std::shared_ptr<WrappedBoxedText> wrappedBoxedText(const std::string& text, const WrapStyle& style,
                                                   RgbColor boxColor = {0, 0, 0});

struct BoxStyle {
    std::string font;
    float size = 12;
    RgbColor color{255, 255, 255};
    RgbColor boxColor{0, 0, 0};
    float margin = 10; // added to the text height
    float shadowOffset = 2;
    std::optional<float> widthMargin; // added to the text width; `margin` when absent
};

std::shared_ptr<BoxedText> boxedText(const std::string& text, const BoxStyle& style = {});

// Squeezes `obj` along each axis whose extent exceeds its limit (height
// first); never enlarges, does not keep proportions. False for no object.
bool scaleToBox(DisplayObject* obj, std::optional<float> maxWidth, std::optional<float> maxHeight);

[[nodiscard]] std::string makeUppercase(const std::string& text);

// How many candidate lines layout has measured since start (the costly
// step); lets tests and benchmarks see what the threshold saves.
[[nodiscard]] long layoutMeasureCount();

// Colour of a 0..255 triple with an opacity of 0..1.
[[nodiscard]] inline Color toColor(RgbColor c, float alpha = 1) {
    return Color::rgb255(c.r, c.g, c.b, alpha);
}

} // namespace orv
