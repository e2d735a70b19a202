#pragma once
// A vertical scroll view: a window onto a taller content group. Dragging
// moves the content within its bounds, with a little momentum after release.
// It draws nothing of its own. A child that began a touch (a button in a
// list) can hand it over with takeFocus(event), and the view scrolls from
// then on. The mouse wheel and the page keys move it too, within the same
// bounds as a drag.
#include "platform/stage/display.h"

#include <memory>
#include <optional>
#include <vector>

namespace orv {

struct ScrollViewOptions {
    float left = 0, top = 0; // the window's top-left corner in the parent
    float width = screenWidth, height = screenHeight;
    // Height of the scrollable content; 0 takes it from the content's box.
    float scrollHeight = 0;
};

class ScrollView : public Group {
public:
    // The window's size, whatever the content's.
    [[nodiscard]] float width() const override { return w_; }
    [[nodiscard]] float height() const override { return h_; }

    // Where content goes; its (0, 0) is the window's top-left corner when
    // scrolled to the top.
    [[nodiscard]] Group& content() { return *content_; }
    [[nodiscard]] const std::shared_ptr<Group>& contentGroup() const { return content_; }
    void insertContent(std::shared_ptr<DisplayObject> obj) { content_->insert(std::move(obj)); }

    // Called by a child's touch handler: the view takes the touch over. The
    // child is sent "cancelled" so a pressed button comes back up.
    void takeFocus(const TouchEvent& event);

    // Content offset: 0 at the top, negative when scrolled down.
    [[nodiscard]] float scrollY() const { return content_->y; }
    void scrollToY(float target); // clamped to the bounds; stops any momentum
    [[nodiscard]] float minScrollY() const;
    void setScrollHeight(float h) { scrollHeight_ = h; }
    [[nodiscard]] float viewWidth() const { return w_; }
    [[nodiscard]] float viewHeight() const { return h_; }
    [[nodiscard]] bool isDragging() const { return dragging_; }

    // Moves the content by `dy` (positive: down, back towards the top),
    // within the bounds; nothing while a finger drags it. True when it moved.
    bool scrollBy(float dy);
    // One window's height less a little overlap, so the line that was at
    // the edge stays in view.
    [[nodiscard]] float pageHeight() const;
    [[nodiscard]] bool isCoasting() const { return hook_ != 0; }

protected:
    ScrollView() = default;
    void onRemoved() override;

private:
    friend std::shared_ptr<ScrollView> newScrollView(Group*, const ScrollViewOptions&);
    struct Sample {
        double t;
        float y;
    };
    bool onTouch(const TouchEvent& ev);
    void beginDrag(const TouchEvent& ev);
    void startCoasting(float velocity);
    void stopCoasting();
    void coast();

    std::shared_ptr<Group> content_;
    float w_ = 0, h_ = 0, scrollHeight_ = 0;
    bool dragging_ = false;
    float touchStartY_ = 0, contentStartY_ = 0;
    std::vector<Sample> samples_;
    float velocity_ = 0; // units per ms
    double lastCoast_ = 0;
    int hook_ = 0;
};

std::shared_ptr<ScrollView> newScrollView(Group* parent, const ScrollViewOptions& options);

// How far one notch of the mouse wheel moves a list, in stage units.
inline constexpr float kWheelNotch = 48;

// The scroll view the wheel and the page keys act on: of the views the
// player can reach now (shown, under no dimmer that takes every touch), the
// topmost whose window holds the point, else the topmost of all. Null when
// there is none.
[[nodiscard]] ScrollView* scrollViewAt(std::optional<Point> pointer);

// The mouse wheel turned by `notches` (SDL's count, fractions from a
// touchpad; positive away from the player) over `pointer` (none: outside
// the stage). As on the desktop, turning it away shows what lies above.
// True when a view scrolled.
bool injectWheel(std::optional<Point> pointer, float notches);

enum class ScrollKey { PageUp, PageDown, Home, End };
// A page key on the topmost reachable scroll view. True when it scrolled.
bool scrollByKey(ScrollKey key);

} // namespace orv
