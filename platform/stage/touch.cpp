#include "platform/stage/touch.h"

#include "platform/base/callbacks.h"
#include "platform/base/current.h"

#include <map>

namespace orv {
namespace {

TouchTable& state() {
    return Current<TouchTable>::require();
}

bool callListener(const std::shared_ptr<DisplayObject>& obj, TouchEvent ev) {
    // A copy: the listener may remove its own object (and so itself).
    TouchListener listener = obj->touchListener();
    if (!listener) return false;
    ev.target = obj.get();
    bool consumed = true; // a handler that threw keeps the touch
    runGuarded("touch", [&] { consumed = listener(ev); });
    return consumed;
}

// Depth first, topmost first. Returns whether the point lies on something in
// this subtree (so a group is offered the touch after its children).
bool collectHits(const std::shared_ptr<DisplayObject>& obj, float px, float py, float alphaAbove,
                 bool hiddenAbove, std::vector<std::shared_ptr<DisplayObject>>& out) {
    if (obj->isRemoved()) return false;
    const float a = alphaAbove * obj->alpha;
    const bool hidden = hiddenAbove || !obj->isVisible || a <= 0;
    if (hidden && !obj->isHitTestable) return false;

    const Affine m = obj->localToStageTransform();
    if (obj->type() == ObjectType::Group) {
        const auto& g = static_cast<const Group&>(*obj);
        if (g.clip) {
            const auto inv = m.inverse();
            if (!inv) return false;
            const Point lp = inv->apply({px, py});
            if (!g.clip->contains(lp.x, lp.y)) return false;
        }
        // A hit-testable hidden group lets its children be judged on their own.
        const bool passHidden = hidden && !obj->isHitTestable;
        const float passAlpha = hidden ? 1.0f : a;
        const auto kids = g.children();
        bool any = false;
        for (auto it = kids.rbegin(); it != kids.rend(); ++it)
            any = collectHits(*it, px, py, passAlpha, passHidden, out) || any;
        if (any && obj->touchListener()) out.push_back(obj);
        return any;
    }
    const auto inv = m.inverse();
    if (!inv) return false;
    const Point lp = inv->apply({px, py});
    const bool hit = lp.x >= 0 && lp.y >= 0 && lp.x <= obj->width() && lp.y <= obj->height();
    if (hit && obj->touchListener()) out.push_back(obj);
    return hit;
}

// A plate over the whole stage that catches the touches it is offered.
bool isModalPlate(const DisplayObject& obj, float alpha) {
    if (obj.type() == ObjectType::Group || !obj.touchListener()) return false;
    if ((!obj.isVisible || alpha <= 0) && !obj.isHitTestable) return false;
    const Bounds b = obj.contentBounds();
    constexpr float kEdge = 0.5f;
    return b.xMin <= kEdge && b.yMin <= kEdge && b.xMax >= screenWidth - kEdge &&
           b.yMax >= screenHeight - kEdge;
}

// Walks `obj`'s subtree in drawing order; `seen` once `target` was passed,
// true as soon as a modal plate is drawn after it.
const DisplayObject* modalAfter(const DisplayObject& obj, const DisplayObject& target,
                                float alphaAbove, bool& seen) {
    if (obj.isRemoved()) return nullptr;
    const float a = alphaAbove * (obj.isVisible ? obj.alpha : 0.0f);
    if (seen && isModalPlate(obj, a)) return &obj;
    if (&obj == &target) {
        seen = true; // what lies inside it is not above it
        return nullptr;
    }
    if (obj.type() != ObjectType::Group) return nullptr;
    for (const auto& c : static_cast<const Group&>(obj).children()) {
        if (!c) continue;
        if (const DisplayObject* plate = modalAfter(*c, target, a, seen)) return plate;
    }
    return nullptr;
}

void lastModal(const DisplayObject& obj, float alphaAbove, const DisplayObject*& found) {
    if (obj.isRemoved()) return;
    const float a = alphaAbove * (obj.isVisible ? obj.alpha : 0.0f);
    if (isModalPlate(obj, a)) found = &obj;
    if (obj.type() != ObjectType::Group) return;
    for (const auto& c : static_cast<const Group&>(obj).children())
        if (c) lastModal(*c, a, found);
}

} // namespace

DisplayObject* topmostModal() {
    const DisplayObject* found = nullptr;
    lastModal(stage(), 1.0f, found);
    return const_cast<DisplayObject*>(found);
}

bool beneathModal(const DisplayObject& obj) {
    return modalAbove(obj) != nullptr;
}

DisplayObject* modalAbove(const DisplayObject& obj) {
    bool seen = false;
    return const_cast<DisplayObject*>(modalAfter(stage(), obj, 1.0f, seen));
}

std::vector<std::shared_ptr<DisplayObject>> hitTest(float x, float y) {
    std::vector<std::shared_ptr<DisplayObject>> out;
    Group& root = stage();
    const auto kids = root.children();
    for (auto it = kids.rbegin(); it != kids.rend(); ++it)
        collectHits(*it, x, y, root.alpha, !root.isVisible, out);
    return out;
}

void injectTouch(TouchPhase phase, float x, float y, int id) {
    auto& s = state();
    auto found = s.touches.find(id);
    if (phase == TouchPhase::Began || found == s.touches.end())
        found = s.touches.insert_or_assign(id, TouchTable::Start{x, y}).first;
    TouchEvent ev;
    ev.phase = phase;
    ev.x = x;
    ev.y = y;
    ev.xStart = found->second.xStart;
    ev.yStart = found->second.yStart;
    ev.id = id;

    const bool last = phase == TouchPhase::Ended || phase == TouchPhase::Cancelled;
    std::shared_ptr<DisplayObject> focused;
    if (auto f = s.focus.find(id); f != s.focus.end()) {
        focused = f->second.lock();
        if (!focused || focused->isRemoved()) {
            s.focus.erase(f);
            focused.reset();
        }
    }
    if (focused) {
        callListener(focused, ev);
    } else {
        for (const auto& obj : hitTest(x, y)) {
            if (obj->isRemoved()) continue; // removed by a handler above it
            if (callListener(obj, ev)) break;
        }
    }
    if (last) {
        // The touch is over: its focus ends with it, so the next touch is
        // hit-tested afresh even when a handler forgot to let go.
        state().touches.erase(id);
        state().focus.erase(id);
    }
}

void setFocus(DisplayObject* obj, int id) {
    auto& s = state();
    if (!obj || obj->isRemoved()) {
        s.focus.erase(id);
        return;
    }
    s.focus[id] = obj->weak_from_this();
}

DisplayObject* focusedObject(int id) {
    auto& s = state();
    auto f = s.focus.find(id);
    if (f == s.focus.end()) return nullptr;
    auto o = f->second.lock();
    return o && !o->isRemoved() ? o.get() : nullptr;
}

void releaseFocus(const DisplayObject& obj) {
    auto* table = Current<TouchTable>::get();
    if (!table) return; // the engine is gone, and its focus with it
    auto& s = *table;
    for (auto it = s.focus.begin(); it != s.focus.end();) {
        auto o = it->second.lock();
        if (!o || o.get() == &obj)
            it = s.focus.erase(it);
        else
            ++it;
    }
}

} // namespace orv
