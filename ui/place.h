#pragma once
// Screens are built as a list of what is on them: each picture, text, group
// or control is placed in one statement that says its name, where it sits,
// how it looks and what a touch on it does.
//
//   placeImage(*menu, "images/shop_plate.png", sw, sh,
//              {.name = "plateImage", .x = 0, .y = 40, .anchor = kTopLeft});
//   place(*g, button, {.name = "resetButton", .x = cx, .y = 520, .scale = 0.8f},
//         [](ResetButton& b, const TouchEvent& e) { ... });
//
// A placement sets only what it names: anything left out keeps the object's
// own value, so placing an object never undoes what its maker set.
#include "platform/stage/display.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>

namespace orv {

// Anchor points: which point of an object sits at its position.
inline constexpr Point kTopLeft{0, 0};
inline constexpr Point kCentre{0.5f, 0.5f};

struct Place {
    std::string name{};       // empty: the object keeps its name
    std::optional<float> x{}; // where its anchor point sits in its parent
    std::optional<float> y{};
    // Which point of the object sits at (x, y). Given for a group, the group
    // is positioned by its children's box (anchorChildren).
    std::optional<Point> anchor{};
    std::optional<float> scale{}; // both scales
    std::optional<float> alpha{};
    TouchListener onTouch{}; // none: the object keeps its listener
};

// Sets on `obj` what `at` names.
void applyPlace(DisplayObject& obj, const Place& at);

// The picture `file` at w x h, on top of `parent`. Null, with nothing placed,
// when the file is missing, as newImage.
std::shared_ptr<Image> placeImage(Group& parent, const std::string& file, float w, float h,
                                  const Place& at);
// One line of text in `font` at `size`, on top of `parent`.
std::shared_ptr<Text> placeText(Group& parent, const std::string& text, const std::string& font,
                                float size, const Place& at);
// An empty group on top of `parent`, for what is built into it next.
std::shared_ptr<Group> placeGroup(Group& parent, const Place& at);

// A touch handler that is handed the object it belongs to.
template <class T> using OwnTouch = std::function<bool(T&, const TouchEvent&)>;

// Puts an object made elsewhere (a control, a plate, a panel) on top of
// `parent` and places it; `onTouch`, when given, becomes its listener and is
// handed the object itself, which the touch keeps alive while it runs.
template <class T>
std::shared_ptr<T> place(Group& parent, std::shared_ptr<T> obj, const Place& at,
                         std::type_identity_t<OwnTouch<T>> onTouch = {}) {
    parent.insert(obj);
    applyPlace(*obj, at);
    if (onTouch) {
        T* self = obj.get(); // a listener only runs while its object is held
        obj->setTouchListener([self, onTouch = std::move(onTouch)](const TouchEvent& e) {
            return onTouch(*self, e);
        });
    }
    return obj;
}

} // namespace orv
