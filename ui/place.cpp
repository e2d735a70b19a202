/*
 * Makes images, texts and groups under a parent and passes each to applyPlace, which copies over
 * only the fields that the Place sets.
 */
#include "ui/place.h"

namespace orv {

void applyPlace(DisplayObject& obj, const Place& at) {
    if (!at.name.empty()) obj.name = at.name;
    if (at.anchor) {
        obj.anchorX = at.anchor->x;
        obj.anchorY = at.anchor->y;
        if (obj.type() == ObjectType::Group) static_cast<Group&>(obj).anchorChildren = true;
    }
    if (at.scale) obj.xScale = obj.yScale = *at.scale;
    // An optional that holds 0 still counts as set, so .x = 0 does move the object to 0.
    if (at.x) obj.x = *at.x;
    if (at.y) obj.y = *at.y;
    if (at.alpha) obj.alpha = *at.alpha;
    if (at.onTouch) obj.setTouchListener(at.onTouch);
}

std::shared_ptr<Image> placeImage(Group& parent, const std::string& file, float w, float h,
                                  const Place& at) {
    auto image = newImage(&parent, file, w, h);
    if (image) applyPlace(*image, at);
    return image;
}

std::shared_ptr<Text> placeText(Group& parent, const std::string& text, const std::string& font,
                                float size, const Place& at) {
    // The text is made at 0, 0 and stays there on an axis that `at` leaves unset.
    auto line = newText(&parent, text, 0, 0, font, size);
    applyPlace(*line, at);
    return line;
}

std::shared_ptr<Group> placeGroup(Group& parent, const Place& at) {
    auto group = newGroup(&parent);
    applyPlace(*group, at);
    return group;
}

} // namespace orv
