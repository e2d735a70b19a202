/*
 * Scrolls a clipped window by moving one content group inside it, keeping its y between
 * minScrollY() and 0. Touches go through onTouch, which tracks a drag against its starting point
 * and turns the latest samples into a release speed; a frame hook then runs coast() until the
 * speed fades or an edge is reached. Dragging and coasting exclude each other, as beginDrag stops
 * the hook first. Wheel and page keys pick a view by walking the stage from the top down, then
 * move it through scrollToY, which also ends momentum.
 */
#include "platform/stage/scroll_view.h"

#include "platform/base/callbacks.h"
#include "platform/stage/touch.h"
#include "platform/time/clock.h"
#include "platform/time/frame_queue.h"

#include <algorithm>
#include <cmath>

namespace orv {
namespace {

constexpr double kSampleWindowMs = 100; // velocity from the last moments of the drag
constexpr float kMaxSpeed = 3.0f;       // units per ms
constexpr float kFlingSpeed = 0.1f;     // slower releases stay where they are
// Lower than kFlingSpeed, so a fling that just qualifies still has room to slow down before
// coast() stops it.
constexpr float kMinSpeed = 0.02f;
constexpr double kDecayPerFrame = 0.95; // at 60 fps
constexpr double kFrameMs = 1000.0 / 60.0;
constexpr float kPageOverlap = 48; // a page key keeps this much of the last page in view

// ScrollView's constructor is protected, which std::make_shared cannot call; this subclass gives
// it a public one.
template <class T> struct Made final : T { Made() = default; };

} // namespace

std::shared_ptr<ScrollView> newScrollView(Group* parent, const ScrollViewOptions& options) {
    auto view = std::make_shared<Made<ScrollView>>();
    view->name = "scrollView";
    view->x = options.left;
    view->y = options.top;
    view->w_ = options.width;
    view->h_ = options.height;
    view->scrollHeight_ = options.scrollHeight;
    view->clip = Bounds{0, 0, options.width, options.height};
    (parent ? parent : &stage())->insert(view);

    // An invisible plate gives the window its area for touches (a group
    // has none of its own); alpha 0 keeps it from drawing.
    auto area =
        newRect(view.get(), options.width / 2, options.height / 2, options.width, options.height);
    area->name = "scrollArea";
    area->alpha = 0;
    area->isHitTestable = true;

    view->content_ = newGroup(view.get());
    view->content_->name = "scrollContent";

    // The view owns its listener, so a shared pointer captured here would form a cycle and keep
    // the view alive for good.
    std::weak_ptr<DisplayObject> weak = view;
    view->setTouchListener([weak](const TouchEvent& ev) {
        auto self = std::static_pointer_cast<ScrollView>(weak.lock());
        return self ? self->onTouch(ev) : false;
    });
    return view;
}

// The lowest content y. A 300 unit window over 500 units of content gives -200; content shorter
// than the window gives 0, so it cannot move. A set scroll height is only a minimum: children
// reaching further down extend the range.
float ScrollView::minScrollY() const {
    const float contentH = std::max(scrollHeight_, content_->childBounds().yMax);
    return std::min(0.0f, h_ - contentH);
}

void ScrollView::scrollToY(float target) {
    stopCoasting();
    content_->y = std::clamp(target, minScrollY(), 0.0f);
}

bool ScrollView::scrollBy(float dy) {
    // A drag places the content from its own starting point, so the next move would overwrite a
    // change made here.
    if (dragging_ || isRemoved()) return false;
    const float before = content_->y;
    scrollToY(before + dy);
    return content_->y != before;
}

float ScrollView::pageHeight() const {
    // A 480 unit window pages by 432. Below 96 units half the height is larger and wins, so a tiny
    // window still advances.
    return std::max(h_ - kPageOverlap, h_ / 2);
}

void ScrollView::beginDrag(const TouchEvent& ev) {
    stopCoasting();
    dragging_ = true;
    touchStartY_ = ev.y;
    contentStartY_ = content_->y;
    samples_.clear();
    samples_.push_back({nowMs(), ev.y});
    setFocus(this, ev.id);
}

void ScrollView::takeFocus(const TouchEvent& event) {
    if (isRemoved()) return;
    DisplayObject* child = event.target;
    beginDrag(event);
    // The view itself is skipped as target: a cancel sent to its own listener would end the drag
    // just begun.
    if (child && child != this && !child->isRemoved() && child->touchListener()) {
        TouchEvent cancel = event;
        cancel.phase = TouchPhase::Cancelled;
        // A copy, so the callable outlives the call even if the handler replaces the child's
        // listener.
        const TouchListener listener = child->touchListener();
        runGuarded("touch", [&] { listener(cancel); });
    }
}

bool ScrollView::onTouch(const TouchEvent& ev) {
    switch (ev.phase) {
    case TouchPhase::Began:
        beginDrag(ev);
        return true;
    case TouchPhase::Moved: {
        // A touch that began elsewhere and slides in starts a drag here.
        if (!dragging_) beginDrag(ev);
        // Measured from the drag's start, not the last move: a finger that overshoots an edge by
        // 50 units must come back those 50 before the content follows.
        content_->y = std::clamp(contentStartY_ + (ev.y - touchStartY_), minScrollY(), 0.0f);
        const double now = nowMs();
        samples_.push_back({now, ev.y});
        std::erase_if(samples_, [now](const Sample& s) { return now - s.t > kSampleWindowMs; });
        return true;
    }
    case TouchPhase::Ended:
    case TouchPhase::Cancelled: {
        if (!dragging_) return true;
        dragging_ = false;
        setFocus(nullptr, ev.id);
        const double now = nowMs();
        // Pruned again at release: a finger that rested over 100 ms leaves no samples, hence no
        // fling.
        std::erase_if(samples_, [now](const Sample& s) { return now - s.t > kSampleWindowMs; });
        if (ev.phase == TouchPhase::Ended && samples_.size() >= 2) {
            const Sample& a = samples_.front();
            const Sample& b = samples_.back();
            // Moving 30 units in 60 ms gives 0.5 units per ms. Equal times would divide by zero.
            if (b.t > a.t) startCoasting(float((b.y - a.y) / (b.t - a.t)));
        }
        samples_.clear();
        return true;
    }
    }
    return true;
}

void ScrollView::startCoasting(float velocity) {
    stopCoasting();
    velocity_ = std::clamp(velocity, -kMaxSpeed, kMaxSpeed);
    if (std::fabs(velocity_) < kFlingSpeed) {
        velocity_ = 0;
        return;
    }
    lastCoast_ = nowMs();
    std::weak_ptr<DisplayObject> weak = weak_from_this();
    // The hook's id is known only once addFrameHook returns, so the closure reads it from a shared
    // cell filled in afterwards.
    auto idCell = std::make_shared<int>(0);
    hook_ = addFrameHook([weak, idCell] {
        if (auto self = std::static_pointer_cast<ScrollView>(weak.lock()))
            self->coast();
        else
            removeFrameHook(*idCell); // the view is gone without being removed
    });
    *idCell = hook_;
}

void ScrollView::stopCoasting() {
    if (hook_) removeFrameHook(hook_);
    hook_ = 0;
    velocity_ = 0;
}

void ScrollView::coast() {
    if (isRemoved() || dragging_) {
        stopCoasting();
        return;
    }
    const double now = nowMs();
    const double dt = now - lastCoast_;
    lastCoast_ = now;
    const float lo = minScrollY();
    const float next = content_->y + velocity_ * float(dt);
    content_->y = std::clamp(next, lo, 0.0f);
    // Scaled by elapsed time: a 33.3 ms frame multiplies the speed by 0.95 squared, about 0.90,
    // just as two 16.7 ms frames would.
    velocity_ *= float(std::pow(kDecayPerFrame, dt / kFrameMs));
    if (next <= lo || next >= 0 || std::fabs(velocity_) < kMinSpeed) stopCoasting();
}

void ScrollView::onRemoved() {
    stopCoasting();
}

namespace {

// The scroll views drawn now, bottom to top.
void collectViews(DisplayObject& obj, std::vector<ScrollView*>& out) {
    if (obj.isRemoved() || !obj.isVisible || obj.alpha <= 0) return;
    // Listed before any view nested in it, so the backward walk in scrollViewAt tries the inner
    // one first.
    if (auto* view = dynamic_cast<ScrollView*>(&obj)) out.push_back(view);
    if (obj.type() != ObjectType::Group) return;
    for (const auto& c : static_cast<Group&>(obj).children())
        if (c) collectViews(*c, out);
}

} // namespace

ScrollView* scrollViewAt(std::optional<Point> pointer) {
    std::vector<ScrollView*> views;
    collectViews(stage(), views);
    ScrollView* topmost = nullptr;
    for (auto it = views.rbegin(); it != views.rend(); ++it) {
        ScrollView* view = *it;
        if (beneathModal(*view)) continue; // under an alert or a panel over everything
        if (!topmost) topmost = view;
        if (!pointer) break;
        const Bounds window =
            boxUnder(view->localToStageTransform(), 0, 0, view->viewWidth(), view->viewHeight());
        if (window.contains(pointer->x, pointer->y)) return view;
    }
    return topmost;
}

bool injectWheel(std::optional<Point> pointer, float notches) {
    // A NaN would pass through std::clamp unchanged and end up as the content's position.
    if (!std::isfinite(notches) || notches == 0) return false;
    ScrollView* view = scrollViewAt(pointer);
    return view && view->scrollBy(notches * kWheelNotch);
}

bool scrollByKey(ScrollKey key) {
    ScrollView* view = scrollViewAt(std::nullopt);
    // scrollToY does not check for a drag itself, so the keys are refused here.
    if (!view || view->isDragging()) return false;
    const float before = view->scrollY();
    switch (key) {
    case ScrollKey::PageUp:
        view->scrollToY(before + view->pageHeight());
        break;
    case ScrollKey::PageDown:
        view->scrollToY(before - view->pageHeight());
        break;
    case ScrollKey::Home:
        view->scrollToY(0);
        break;
    case ScrollKey::End:
        view->scrollToY(view->minScrollY());
        break;
    }
    return view->scrollY() != before;
}

} // namespace orv
