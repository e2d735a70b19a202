#include "game/picture_button.h"

#include "ui/place.h"
#include "ui/shaded_text.h"
#include "ui/text_layout.h"

namespace orv {

std::shared_ptr<Group> dressPictureButton(Group& button, const std::string& file, float width,
                                          float height, const std::string& text,
                                          const CaptionStyle& style) {
    placeImage(button, file, width, height, {.name = "img"});
    // The pair is centred on its box, which reaches down to the copy: the
    // caption itself stays at `dy`.
    auto caption = placeGroup(
        button, {.name = "caption", .y = style.dy + style.shadeDy / 2, .anchor = kCentre});
    shadedText(caption.get(), text, 0, 0, style.font, style.size,
               {.dy = style.shadeDy, .fill = style.shadeAlpha});
    scaleToBox(caption.get(), style.maxWidth, std::nullopt);

    applyPlace(button, {.anchor = kCentre});
    return caption;
}

} // namespace orv
