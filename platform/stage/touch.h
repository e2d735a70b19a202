#pragma once
// Touch. The backend (or the script driver) feeds phases in stage units;
// they go to the listeners of the objects under the point, topmost first,
// or to the object a touch is focused on.
#include "platform/stage/display.h"

#include <map>
#include <memory>
#include <vector>

namespace orv {

void injectTouch(TouchPhase phase, float x, float y, int id = 0);
// Sends every later phase of touch `id` to `obj` alone (null releases).
void setFocus(DisplayObject* obj, int id = 0);
[[nodiscard]] DisplayObject* focusedObject(int id = 0);
// Drops every focus held by `obj` (it is being removed).
void releaseFocus(const DisplayObject& obj);
// The listeners `injectTouch` would offer a touch at (x, y) to, topmost first.
[[nodiscard]] std::vector<std::shared_ptr<DisplayObject>> hitTest(float x, float y);
// Whether something above `obj` takes every touch on the whole stage (a
// dimmer behind an enlarged photo, a menu's plate, an alert's): the player
// cannot reach `obj` now, and what moves there only to catch the eye can rest.
[[nodiscard]] bool beneathModal(const DisplayObject& obj);
// The lowest such plate above `obj` (the one its menu or alert put there);
// null when nothing covers it.
[[nodiscard]] DisplayObject* modalAbove(const DisplayObject& obj);
// The plate of that kind drawn last (the newest menu's or alert's); null
// when none lies on the stage.
[[nodiscard]] DisplayObject* topmostModal();
// One engine's touches in progress (where each began) and focus. The engine
// owns it; the functions above act on the current engine's.
struct TouchTable {
    struct Start {
        float xStart = 0, yStart = 0;
    };
    std::map<int, Start> touches;
    std::map<int, std::weak_ptr<DisplayObject>> focus;
};

} // namespace orv
