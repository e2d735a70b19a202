#include "ui/key_actions.h"

#include "platform/engine/engine.h"

namespace orv {

namespace {

// A touch id of its own, so a key press never ends a mouse press in progress.
constexpr int kKeyTouch = 0x4B4559;

bool shown(const DisplayObject& obj) {
    return !obj.isRemoved() && obj.isVisible && obj.alpha > 0;
}

// Drawing order is bottom to top, so the walk goes backwards, children
// (drawn over their group) before the group itself. `stop` is set once a
// covering panel has been passed.
bool offer(DisplayObject& obj, KeyAction action, bool& stop) {
    if (!shown(obj)) return false;
    if (obj.type() == ObjectType::Group) {
        const auto& kids = static_cast<const Group&>(obj).children();
        for (auto it = kids.rbegin(); it != kids.rend() && !stop; ++it)
            if (*it && offer(**it, action, stop)) return true;
    }
    if (stop) return false;
    auto* keys = dynamic_cast<KeyActions*>(&obj);
    if (!keys) return false;
    const bool took = action == KeyAction::Default ? keys->pressDefault() : keys->pressCancel();
    if (!took && keys->coversBelow()) stop = true;
    return took;
}

} // namespace

bool offerKeyAction(DisplayObject& root, KeyAction action) {
    bool stop = false;
    return offer(root, action, stop);
}

bool tapMiddleOf(const DisplayObject& button) {
    if (button.isRemoved() || !button.isVisible || button.effectiveAlpha() <= 0) return false;
    const Bounds b = button.contentBounds();
    const float x = (b.xMin + b.xMax) / 2, y = (b.yMin + b.yMax) / 2;
    injectTouch(TouchPhase::Began, x, y, kKeyTouch);
    injectTouch(TouchPhase::Ended, x, y, kKeyTouch);
    return true;
}

} // namespace orv
