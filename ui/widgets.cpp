/*
 * Builds the shared controls and overlays and gives them their touch and fade behaviour. Touch
 * listeners pass each event to the press helpers, which move or scale the object and report the
 * phase that should trigger the action. Listeners and delayed callbacks hold their object weakly,
 * so they do not keep it alive. The plates are returned detached for the caller to insert, while a
 * status message puts itself on the stage and removes itself after its fade-out.
 */
#include "ui/widgets.h"

#include "platform/base/trace.h"
#include "platform/time/timer.h"
#include "sound/sound.h"

#include <cmath>

namespace orv {

// The height is set from restY and not from the current y, so repeated "began" events cannot sink
// the object further: restY 100 and sink 2 give 102 each time.
bool pressPhase(const TouchEvent& event, DisplayObject& obj, float restY, float sink) {
    obj.y = event.phase == TouchPhase::Began ? restY + sink : restY;
    return event.phase == TouchPhase::Ended;
}

// Both scales are overwritten, so this suits only objects whose resting scale is 1.
bool pressGrowPhase(const TouchEvent& event, DisplayObject& obj, float grown) {
    obj.xScale = obj.yScale = event.phase == TouchPhase::Began ? grown : 1.0f;
    return event.phase == TouchPhase::Ended;
}

bool touchPop(const TouchEvent& event, DisplayObject& obj, Pressable& state, float sink,
              const std::function<void()>& action, bool rePressable) {
    if (state.pressed) return true;
    // Taken once and kept: if the object is moved elsewhere later, the next touch puts it back at
    // this height.
    if (!state.yy) state.yy = obj.y;
    if (pressPhase(event, obj, *state.yy, sink) && action) {
        // Set before the action runs, so a touch arriving during the action is already ignored.
        // Nothing here clears it again.
        if (!rePressable) state.pressed = true;
        action();
    }
    return true;
}

std::shared_ptr<CaptionButton> createButton(const ButtonSettings& s) {
    auto button = std::make_shared<CaptionButton>();
    BoxStyle style;
    style.font = s.font;
    style.size = s.txtSize;
    style.color = s.color;
    style.boxColor = s.bgcolor;
    style.margin = 30;
    style.shadowOffset = 8;
    // The margins are totals for both sides: a caption of 300 by 70 gets a box of 500 by 100,
    // before the whole-button scales apply.
    style.widthMargin = 200;
    button->txtGroup = boxedText(s.txt, style);
    button->insert(button->txtGroup);
    button->xScale = s.xWholeScaler;
    button->yScale = s.yWholeScaler;
    if (s.func) {
        // The button owns its listener, so a strong pointer in the capture would form a cycle and
        // the button would never be freed. The lock inside keeps it alive while the action runs,
        // even if the action removes it.
        std::weak_ptr<CaptionButton> weak = button;
        auto func = s.func;
        bool re = s.rePressable;
        button->setTouchListener([weak, func, re](const TouchEvent& e) {
            auto b = weak.lock();
            if (!b) return true;
            return touchPop(e, *b, b->press, 2, func, re);
        });
    }
    return button;
}

namespace {
// The centre anchors make the object grow from its middle. It ends at scale 1 whatever its scale
// was before.
void popNow(const std::shared_ptr<DisplayObject>& obj) {
    if (auto* g = dynamic_cast<Group*>(obj.get())) g->anchorChildren = true;
    obj->anchorX = obj->anchorY = 0.5f;
    obj->xScale = obj->yScale = 0.2f;
    Tween t;
    t.time = 800;
    t.easing = easing::outElastic;
    t.xScale = 1;
    t.yScale = 1;
    transitionTo(obj, t);
}
} // namespace

void popEffect(const std::shared_ptr<DisplayObject>& obj, double delayMs) {
    if (!obj || obj->isRemoved()) return;
    if (delayMs <= 0) {
        popNow(obj);
        return;
    }
    // Until the timer fires the object keeps its present scale; the shrink to 0.2 happens only
    // when the pop starts.
    std::weak_ptr<DisplayObject> weak = obj;
    timerManager().create("", delayMs, [weak] {
        auto o = weak.lock();
        if (o && !o->isRemoved()) popNow(o);
    });
}

TransitionHandle animateAlpha(const std::shared_ptr<DisplayObject>& obj, double timeMs, float to,
                              float from) {
    if (!obj) return {};
    obj->alpha = from;
    Tween t;
    t.time = timeMs;
    t.alpha = to;
    return transitionTo(obj, t);
}

std::shared_ptr<Rect> createInfoPlate(float contentWidth, float contentHeight) {
    auto plate = newRect(nullptr, 0, 0, contentWidth + 20, contentHeight + 20);
    plate->cornerRadius = 6;
    plate->strokeWidth = 1;
    plate->setStrokeColor(Color::rgb255(255, 255, 255, 20.0f / 255.0f));
    plate->setFillColor(Color::rgb255(0, 0, 0, 200.0f / 255.0f));
    // This multiplies with the opacities above: the fill ends at about 0.63 (200/255 times 0.8).
    plate->alpha = 0.8f;
    return plate;
}

std::shared_ptr<DisplayObject> StatusMessage::show(const std::optional<std::string>& message,
                                                   std::optional<float> x, std::optional<float> y,
                                                   double timeMs) {
    // With no message, the one still in view is left alone.
    if (!message) return nullptr;
    trace().record("status", {{"text", *message}});
    if (auto old = inView_.lock()) old->removeSelf();
    inView_.reset();

    WrapStyle style;
    style.font = rules_.appFont;
    style.size = 18;
    style.maxWidth = std::floor(0.7f * screenWidth);
    style.pitch = 36;
    // The added spaces keep the text non-empty, so an empty message still produces a box.
    auto group = wrappedBoxedText(" " + *message + " ", style, RgbColor{0, 0, 0});
    if (!group) return nullptr;
    stage().insert(group); // above everything on the stage at this moment
    group->x = x.value_or(screenWidth / 2);
    group->y = y.value_or(screenHeight / 2);
    // Lines wrap at 0.7 of the screen width, but an unsplittable word can be wider; the whole
    // group is then squeezed horizontally to 0.9.
    scaleToBox(group.get(), std::floor(0.9f * screenWidth), std::nullopt);

    group->alpha = 0;
    Tween in;
    in.time = 500;
    in.easing = easing::outQuad;
    in.alpha = 1;
    transitionTo(group, in);
    Tween out;
    out.time = 500;
    // The delay counts from now and so includes the fade-in: with the default 2500 the message is
    // fully visible from 500 to 3000 ms and removed at 3500.
    out.delay = 500 + timeMs;
    out.easing = easing::inQuad;
    out.alpha = 0;
    std::weak_ptr<DisplayObject> weak = group;
    out.onComplete = [weak] {
        if (auto g = weak.lock()) g->removeSelf();
    };
    transitionTo(group, out);

    group->setTouchListener([weak](const TouchEvent&) {
        if (auto g = weak.lock()) g->removeSelf(); // removal cancels both fades
        return false;                              // whatever lies beneath gets the touch too
    });
    inView_ = group;
    return group;
}

std::shared_ptr<Rect> createTouchCancelPlate() {
    auto plate = newRect(nullptr, 0, 0, screenWidth, screenHeight);
    plate->anchorX = plate->anchorY = 0;
    plate->x = plate->y = 0;
    plate->setFillColor(Color{0, 0, 0, 1});
    plate->alpha = 0;
    // With alpha 0 the plate is not drawn, and undrawn objects get touches only when marked
    // hit-testable.
    plate->isHitTestable = true;
    plate->setTouchListener([](const TouchEvent&) { return true; });
    return plate;
}

// Moves the anchor point, not the bounds, so the object looks centred only if its anchor is at its
// middle.
void alignObj(DisplayObject& obj, bool horizontal, bool vertical) {
    if (horizontal) obj.x = screenWidth / 2;
    if (vertical) obj.y = screenHeight / 2;
}

} // namespace orv
