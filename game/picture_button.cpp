#include "game/picture_button.h"

#include "ui/shaded_text.h"
#include "ui/text_layout.h"

namespace orv {

std::shared_ptr<Group> dressPictureButton(Group& button, const std::string& file, float width,
                                          float height, const std::string& text,
                                          const CaptionStyle& style) {
    if (auto picture = newImage(&button, file, width, height)) picture->name = "img";

    auto caption = newGroup(&button);
    caption->name = "caption";
    shadedText(caption.get(), text, 0, 0, style.font, style.size,
               {.dy = style.shadeDy, .fill = style.shadeAlpha});
    caption->anchorChildren = true;
    caption->anchorX = caption->anchorY = 0.5f;
    scaleToBox(caption.get(), style.maxWidth, std::nullopt);
    // The pair is centred on its box, which reaches down to the copy: the
    // caption itself stays at `dy`.
    caption->y = style.dy + style.shadeDy / 2;

    button.anchorChildren = true;
    button.anchorX = button.anchorY = 0.5f;
    return caption;
}

} // namespace orv
