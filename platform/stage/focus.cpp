#include "platform/stage/focus.h"

#include "platform/base/current.h"
#include "platform/stage/scroll_view.h"
#include "platform/stage/touch.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace orv {
namespace {

// A touch id of its own, so a press never ends a mouse press in progress.
constexpr int kFocusTouch = 0x464F43;
constexpr float kRingPad = 3;   // the ring stands this far outside its control
constexpr float kScrollGap = 6; // room left above or below a control scrolled to

FocusState& state() {
    return Current<FocusState>::require();
}

Point centre(const Bounds& b) {
    return {(b.xMin + b.xMax) / 2, (b.yMin + b.yMax) / 2};
}

ScrollView* scrollViewAround(const DisplayObject& obj) {
    for (Group* g = obj.parent(); g; g = g->parent())
        if (auto* view = dynamic_cast<ScrollView*>(g)) return view;
    return nullptr;
}

// The part of the stage a control can be seen in: a scroll view's control
// counts while the view itself is on the stage (it is scrolled to).
bool withinReach(const DisplayObject& obj, const Bounds& b) {
    const DisplayObject* view = scrollViewAround(obj);
    const Bounds r = view ? view->contentBounds() : b;
    return r.xMax > 0 && r.yMax > 0 && r.xMin < screenWidth && r.yMin < screenHeight;
}

bool coversStage(const Bounds& b) {
    constexpr float kEdge = 0.5f;
    return b.xMin <= kEdge && b.yMin <= kEdge && b.xMax >= screenWidth - kEdge &&
           b.yMax >= screenHeight - kEdge;
}

// Controls in drawing order. A control with controls inside it (a panel
// that keeps touches from falling through) leaves the focus to them.
bool collect(const std::shared_ptr<DisplayObject>& obj, float alphaAbove,
             std::vector<std::shared_ptr<DisplayObject>>& out) {
    if (!obj || obj->isRemoved() || !obj->isVisible) return false;
    const float a = alphaAbove * obj->alpha;
    if (a <= 0.01f) return false;
    bool inside = false;
    if (obj->type() == ObjectType::Group)
        for (const auto& c : static_cast<const Group&>(*obj).children())
            inside = collect(c, a, out) || inside;
    if (inside || !obj->touchListener() || dynamic_cast<ScrollView*>(obj.get())) return inside;
    const Bounds b = obj->contentBounds();
    if (b.width() < 1 || b.height() < 1 || coversStage(b) || !withinReach(*obj, b)) return false;
    out.push_back(obj);
    return true;
}

// A tap on its middle would reach it first: nothing that takes touches (a
// tutorial's dimmer, a panel) lies over it. A scroll view's control outside
// the view's window counts as its view does, being scrolled to.
bool within(const DisplayObject& obj, const DisplayObject& ancestor) {
    for (const DisplayObject* o = &obj; o; o = o->parent())
        if (o == &ancestor) return true;
    return false;
}

bool reachable(const DisplayObject& obj) {
    Point c = centre(obj.contentBounds());
    const DisplayObject* owner = &obj;
    if (const ScrollView* view = scrollViewAround(obj)) {
        const Bounds w = view->contentBounds();
        if (!w.contains(c.x, c.y)) {
            c = centre(w);
            owner = view;
        }
    }
    const auto hits = hitTest(c.x, c.y);
    if (hits.empty()) return false;
    return owner == &obj ? hits.front().get() == &obj : within(*hits.front(), *owner);
}

// A plate under a panel's buttons catches the touches between them; it is
// no control of its own when another lies wholly on it.
void dropBackdrops(std::vector<std::shared_ptr<DisplayObject>>& list) {
    std::vector<Bounds> boxes;
    for (const auto& o : list)
        boxes.push_back(o->contentBounds());
    auto holds = [](const Bounds& outer, const Bounds& inner) {
        return inner.xMin >= outer.xMin && inner.yMin >= outer.yMin && inner.xMax <= outer.xMax &&
               inner.yMax <= outer.yMax;
    };
    std::vector<std::shared_ptr<DisplayObject>> kept;
    for (size_t i = 0; i < list.size(); ++i) {
        bool backdrop = false;
        for (size_t j = 0; j < list.size() && !backdrop; ++j)
            backdrop = j != i && holds(boxes[i], boxes[j]) &&
                       boxes[i].width() * boxes[i].height() > boxes[j].width() * boxes[j].height();
        if (!backdrop) kept.push_back(list[i]);
    }
    list = std::move(kept);
}

bool focusable(const DisplayObject& obj) {
    if (obj.isRemoved()) return false;
    for (const auto& c : focusableControls())
        if (c.get() == &obj) return true;
    return false;
}

// Reading order: rows from the top (a control whose middle lies within half
// a row's height of the row's first joins it), each row from the left.
void sortReading(std::vector<std::shared_ptr<DisplayObject>>& list) {
    std::vector<std::pair<Bounds, std::shared_ptr<DisplayObject>>> boxes;
    for (auto& o : list)
        boxes.emplace_back(o->contentBounds(), o);
    std::stable_sort(boxes.begin(), boxes.end(), [](const auto& l, const auto& r) {
        return centre(l.first).y < centre(r.first).y;
    });
    std::vector<std::pair<float, size_t>> rowOf; // (row, index) per control
    float rowY = 0, rowHalf = 0;
    size_t row = 0;
    for (size_t i = 0; i < boxes.size(); ++i) {
        const Point c = centre(boxes[i].first);
        const Bounds& bi = boxes[i].first;
        if (i == 0 || c.y - rowY > rowHalf || bi.yMin > rowY) {
            row = i;
            rowY = c.y;
            rowHalf = std::max(2.0f, boxes[i].first.height() / 2);
        }
        rowOf.emplace_back(static_cast<float>(row), i);
    }
    std::stable_sort(rowOf.begin(), rowOf.end(), [&](const auto& l, const auto& r) {
        if (l.first != r.first) return l.first < r.first;
        return centre(boxes[l.second].first).x < centre(boxes[r.second].first).x;
    });
    list.clear();
    for (const auto& [r, i] : rowOf)
        list.push_back(boxes[i].second);
}

// The nearest control beyond `from` in the direction: its distance that
// way, plus twice how far it lies off to the side (nothing when the boxes
// overlap sideways) and a little of the sideways offset of the middles. One
// off to the side counts only when it lies more that way than sideways.
std::shared_ptr<DisplayObject> nearestToward(const std::vector<std::shared_ptr<DisplayObject>>& all,
                                             const Bounds& from, FocusMove move) {
    const Point c0 = centre(from);
    const bool across = move == FocusMove::Left || move == FocusMove::Right;
    const float sign = (move == FocusMove::Right || move == FocusMove::Down) ? 1.0f : -1.0f;
    std::shared_ptr<DisplayObject> best;
    float bestCost = std::numeric_limits<float>::infinity();
    for (const auto& o : all) {
        const Bounds b = o->contentBounds();
        const Point c = centre(b);
        const float along = sign * (across ? c.x - c0.x : c.y - c0.y);
        if (along <= 1) continue;
        const float gap = across ? std::max({0.0f, b.yMin - from.yMax, from.yMin - b.yMax})
                                 : std::max({0.0f, b.xMin - from.xMax, from.xMin - b.xMax});
        const float offset = std::fabs(across ? c.y - c0.y : c.x - c0.x);
        if (gap > 0 && along < offset) continue; // more to the side than that way
        const float cost = along + 2 * gap + offset / 4;
        if (cost < bestCost) {
            bestCost = cost;
            best = o;
        }
    }
    return best;
}

std::shared_ptr<DisplayObject> nearestTo(const std::vector<std::shared_ptr<DisplayObject>>& all,
                                         const Bounds& box) {
    const Point c0 = centre(box);
    std::shared_ptr<DisplayObject> best;
    float bestD = std::numeric_limits<float>::infinity();
    for (const auto& o : all) {
        const Point c = centre(o->contentBounds());
        const float d = std::hypot(c.x - c0.x, c.y - c0.y);
        if (d < bestD) {
            bestD = d;
            best = o;
        }
    }
    return best;
}

// A control of a scroll view outside its window is scrolled into it.
void scrollIntoView(DisplayObject& obj) {
    ScrollView* view = scrollViewAround(obj);
    if (!view) return;
    Point top = view->localToContent(0, 0);
    Point bottom = view->localToContent(0, view->viewHeight());
    const float perUnit = view->viewHeight() > 0 ? (bottom.y - top.y) / view->viewHeight() : 1;
    if (perUnit <= 0) return;
    // A window that reaches past the stage's edge is seen only up to it.
    top.y = std::max(top.y, 0.0f);
    bottom.y = std::min(bottom.y, screenHeight);
    const Bounds b = obj.contentBounds();
    if (b.yMin < top.y)
        view->scrollToY(view->scrollY() + (top.y - b.yMin + kScrollGap) / perUnit);
    else if (b.yMax > bottom.y)
        view->scrollToY(view->scrollY() - (b.yMax - bottom.y + kScrollGap) / perUnit);
}

void dropRing() {
    auto& s = state();
    if (s.ring) s.ring->removeSelf();
    s.ring.reset();
}

// One outline of the ring.
std::shared_ptr<Rect> ringLine(Group& ring, Color colour, float width, float radius) {
    auto line = newRect(&ring, 0, 0, 1, 1);
    line->setFillColor({1, 1, 1, 0});
    line->setStrokeColor(colour);
    line->strokeWidth = width;
    line->cornerRadius = radius;
    return line;
}

// The ring around the focused control, above everything: the game's orange
// inside a white edge, so it shows on the orange bar as on the white panels.
void placeRing(const DisplayObject& obj) {
    auto& s = state();
    if (s.ring && s.ring->isRemoved()) s.ring.reset();
    if (!s.ring) {
        s.ring = newGroup(nullptr);
        s.ring->name = "focusRing";
        ringLine(*s.ring, {1, 1, 1, 0.95f}, 5, 11);
        ringLine(*s.ring, Color::rgb255(240, 90, 0), 3, 10);
    }
    const Bounds b = obj.contentBounds();
    const Point c = centre(b);
    const float w = b.width() + 2 * kRingPad, h = b.height() + 2 * kRingPad;
    for (const auto& kid : s.ring->children()) {
        auto& line = static_cast<Rect&>(*kid);
        const float grow = line.strokeWidth > 4 ? 2.0f : 0.0f;
        if (line.x != c.x || line.y != c.y || line.width() != w + grow ||
            line.height() != h + grow) {
            line.x = c.x;
            line.y = c.y;
            line.setSize(w + grow, h + grow);
        }
    }
    const auto& kids = stage().children();
    if (kids.empty() || kids.back() != s.ring) s.ring->toFront();
}

void focusOn(const std::shared_ptr<DisplayObject>& obj) {
    auto& s = state();
    s.current = obj;
    s.hadFocus = obj != nullptr;
    if (!obj) {
        dropRing();
        return;
    }
    scrollIntoView(*obj);
    s.lastBox = obj->contentBounds();
    if (s.ringShown) placeRing(*obj);
}

// Inside the menu or alert whose plate that is: its first control (none
// while the menu is still fading in).
std::shared_ptr<DisplayObject> firstInside(const std::vector<std::shared_ptr<DisplayObject>>& all,
                                           const DisplayObject* plate) {
    const Group* menu = plate ? plate->parent() : nullptr;
    if (!menu) return nullptr;
    for (const auto& o : all)
        if (within(*o, *menu)) return o;
    return nullptr;
}

// A new menu or alert (the top bar's menus open beside the focus, which
// stays above them): the focus goes into it as soon as it shows a control,
// and comes back when it closes.
bool enterNewMenu(FocusState& s, DisplayObject* cur) {
    DisplayObject* plate = topmostModal();
    if (!plate || !plate->parent()) return false;
    std::erase_if(s.plates, [](const auto& p) { return p.expired(); });
    for (const auto& p : s.plates)
        if (p.lock().get() == plate) return false;
    if (cur && within(*cur, *plate->parent())) {
        s.plates.push_back(plate->weak());
        return false;
    }
    auto inside = firstInside(focusableControls(), plate);
    if (!inside) return false; // again next frame
    s.plates.push_back(plate->weak());
    if (cur) s.saved.push_back(cur->weak());
    focusOn(inside);
    s.chosen = false;
    return true;
}

} // namespace

bool isFocusRing(const DisplayObject& obj) {
    auto* s = Current<FocusState>::get();
    return s && s->ring.get() == &obj;
}

std::vector<std::shared_ptr<DisplayObject>> focusableControls() {
    std::vector<std::shared_ptr<DisplayObject>> found;
    for (const auto& c : stage().children())
        collect(c, stage().alpha, found);
    std::erase_if(found, [](const auto& o) { return !reachable(*o) || beneathModal(*o); });
    dropBackdrops(found);
    sortReading(found);
    return found;
}

bool moveFocus(FocusMove move) {
    auto& s = state();
    s.ringShown = true;
    updateFocus();
    s.chosen = true;
    const auto all = focusableControls();
    if (all.empty()) {
        focusOn(nullptr);
        return false;
    }
    auto cur = s.current.lock();
    if (!cur || cur->isRemoved()) {
        focusOn(move == FocusMove::Previous ? all.back() : all.front());
        return true;
    }
    const auto at = std::find(all.begin(), all.end(), cur);
    std::shared_ptr<DisplayObject> next;
    if (move == FocusMove::Next)
        next = (at == all.end() || at + 1 == all.end()) ? all.front() : *(at + 1);
    else if (move == FocusMove::Previous)
        next = (at == all.end() || at == all.begin()) ? all.back() : *(at - 1);
    else
        next = nearestToward(all, cur->contentBounds(), move);
    focusOn(next ? next : cur);
    return true;
}

DisplayObject* focusedControl() {
    auto* s = Current<FocusState>::get();
    if (!s || !s->ringShown) return nullptr;
    auto cur = s->current.lock();
    return cur && !cur->isRemoved() && focusable(*cur) ? cur.get() : nullptr;
}

bool focusChosen() {
    return focusedControl() && state().chosen;
}

bool pressFocused() {
    DisplayObject* obj = focusedControl();
    return obj && pressControl(*obj);
}

bool pressControl(DisplayObject& obj) {
    if (obj.isRemoved() || !obj.onStage() || obj.effectiveAlpha() <= 0) return false;
    const Point c = centre(obj.contentBounds());
    setFocus(&obj, kFocusTouch);
    injectTouch(TouchPhase::Began, c.x, c.y, kFocusTouch);
    if (!focusedObject(kFocusTouch)) {
        // The press took its control away: the touch ends with nothing to reach.
        Current<TouchTable>::require().touches.erase(kFocusTouch);
        return true;
    }
    injectTouch(TouchPhase::Ended, c.x, c.y, kFocusTouch);
    return true;
}

void noteKeyInput() {
    state().ringShown = true;
}

void hideFocusRing() {
    auto* s = Current<FocusState>::get();
    if (!s || !s->ringShown) return;
    s->ringShown = false;
    dropRing();
}

void updateFocus() {
    auto* sp = Current<FocusState>::get();
    if (!sp || (sp->current.expired() && sp->saved.empty() && !sp->ring && !sp->ringShown)) return;
    auto& s = *sp;
    auto cur = s.current.lock();
    if (cur && cur->isRemoved()) cur.reset();
    if ((cur || s.ringShown) && enterNewMenu(s, cur.get())) return;
    if (!cur && s.saved.empty() && !s.hadFocus) return; // nothing to keep or bring back
    if (cur && !cur->isRemoved() && focusable(*cur)) {
        s.lastBox = cur->contentBounds();
        if (s.ringShown) placeRing(*cur);
        return;
    }
    const auto all = focusableControls();
    if (cur && !cur->isRemoved() && cur->onStage()) {
        if (DisplayObject* plate = modalAbove(*cur)) {
            // A menu or alert over it: the focus goes in, and comes back after.
            auto inside = firstInside(all, plate);
            if (!inside) return;
            s.saved.push_back(cur);
            focusOn(inside);
            s.chosen = false;
            return;
        }
    }
    // Gone or hidden: back where it was before a menu now closed, or else to
    // the control nearest to where it was, while that was on the stage.
    while (!s.saved.empty()) {
        auto back = s.saved.back().lock();
        if (back && !back->isRemoved() && std::find(all.begin(), all.end(), back) == all.end())
            break; // still under the menu that is open
        s.saved.pop_back();
        if (back && !back->isRemoved()) {
            focusOn(back);
            s.chosen = true;
            return;
        }
    }
    const Bounds& b = s.lastBox;
    const bool wasOnStage =
        b.xMax > 0 && b.yMax > 0 && b.xMin < screenWidth && b.yMin < screenHeight;
    focusOn(s.hadFocus && wasOnStage ? nearestTo(all, b) : nullptr);
}

} // namespace orv
