/*
 * Builds a text twice, a tinted copy shifted by the shade's dx and dy and the text proper, adding
 * the copy first so that it is drawn underneath.
 */
#include "ui/shaded_text.h"

namespace orv {

ShadedText shadedText(Group* parent, const std::string& text, float x, float y,
                      const std::string& font, float size, const Shade& shade) {
    ShadedText out;
    out.shade = newText(parent, text, x + shade.dx, y + shade.dy, font, size);
    out.shade->setFillColor(toColor(shade.color, shade.fill));
    out.shade->alpha = shade.alpha;
    out.txt = newText(parent, text, x, y, font, size);
    return out;
}

ShadedWrap shadedWrappedText(Group& parent, const std::string& text, const WrapStyle& style,
                             const Shade& shade) {
    ShadedWrap out;
    // Only the colour is changed in the copy, so both texts share the rest of the style.
    WrapStyle copyStyle = style;
    copyStyle.color = shade.color;
    out.shade = autoWrappedText(text, copyStyle);
    // Without a shade the text itself is not made either, and nothing is added to the parent.
    if (!out.shade) return out;
    out.shade->x = shade.dx;
    out.shade->y = shade.dy;
    out.shade->alpha = shade.alpha;
    parent.insert(out.shade);
    out.txt = autoWrappedText(text, style);
    if (out.txt) parent.insert(out.txt);
    return out;
}

} // namespace orv
