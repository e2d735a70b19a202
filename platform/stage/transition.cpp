/*
 * Moves display objects' fields toward targets over time. Starting a transition turns a Tween into
 * an entry in the current engine's table, keyed by a rising id that the caller holds as a handle.
 * Each step reads the clock, eases the elapsed share of the time and writes the result to the
 * object. An entry leaves the table when it reaches its end, is cancelled or its object is gone.
 * Entries hold weak pointers, so a running transition does not keep its object alive.
 */
#include "platform/stage/transition.h"

#include "platform/base/callbacks.h"
#include "platform/base/current.h"
#include "platform/stage/display.h"
#include "platform/time/clock.h"

#include <array>
#include <cmath>
#include <map>
#include <numbers>

namespace orv {

// ---- Easing (Penner's curves, t in [0, 1]) ------------------------------

namespace easing {
double linear(double t) {
    return t;
}
double inQuad(double t) {
    return t * t;
}
double outQuad(double t) {
    return t * (2 - t);
}
// The halves meet at t = 0.5, where both formulas give 0.5.
double inOutQuad(double t) {
    return t < 0.5 ? 2 * t * t : -1 + (4 - 2 * t) * t;
}
// The formula alone reaches only 1 - 2^-10, about 0.999, at t = 1, so the end is pinned.
double outExpo(double t) {
    return t >= 1 ? 1 : 1 - std::pow(2.0, -10 * t);
}
// Passes the target and comes back: the peak is about 1.1, near t = 0.58.
double outBack(double t) {
    const double s = 1.70158;
    t -= 1;
    return t * t * ((s + 1) * t + s) + 1;
}
double outElastic(double t) {
    if (t <= 0) return 0;
    if (t >= 1) return 1;
    const double p = 0.3, s = p / 4;
    return std::pow(2.0, -10 * t) * std::sin((t - s) * (2 * std::numbers::pi) / p) + 1;
}
// Four parabolas that meet at 1. The first border is t = 1 / 2.75, and the dips between touches
// shrink: down to 0.75, then 0.9375, then 0.984375.
double outBounce(double t) {
    const double n = 7.5625, d = 2.75;
    if (t < 1 / d) return n * t * t;
    if (t < 2 / d) {
        t -= 1.5 / d;
        return n * t * t + 0.75;
    }
    if (t < 2.5 / d) {
        t -= 2.25 / d;
        return n * t * t + 0.9375;
    }
    t -= 2.625 / d;
    return n * t * t + 0.984375;
}
} // namespace easing

namespace {

// Clock values are sums of 1/60 s frames; this keeps "at the end time" exact.
constexpr double kEps = 1e-6;

// The order is shared with the initializer in targetsOf, which fills the array by position; change
// both together.
enum Field { X, Y, XScale, YScale, Rotation, Alpha, Width, Height, FieldCount };
using Values = std::array<std::optional<float>, FieldCount>;

Values targetsOf(const Tween& t) {
    return {t.x, t.y, t.xScale, t.yScale, t.rotation, t.alpha, t.width, t.height};
}

float readField(const DisplayObject& o, int f) {
    switch (f) {
    case X:
        return o.x;
    case Y:
        return o.y;
    case XScale:
        return o.xScale;
    case YScale:
        return o.yScale;
    case Rotation:
        return o.rotation;
    case Alpha:
        return o.alpha;
    case Width:
        return o.width();
    case Height:
        return o.height();
    }
    return 0;
}

// Width and height change the size of pictures and rectangles; texts and
// groups take their size from their content, so those fields do nothing.
void writeField(DisplayObject& o, int f, float v) {
    switch (f) {
    case X:
        o.x = v;
        return;
    case Y:
        o.y = v;
        return;
    case XScale:
        o.xScale = v;
        return;
    case YScale:
        o.yScale = v;
        return;
    case Rotation:
        o.rotation = v;
        return;
    case Alpha:
        o.alpha = v;
        return;
    case Width:
    case Height: {
        // setSize takes both sides, so the one not being animated is passed back at its current
        // value.
        const bool isW = f == Width;
        if (o.type() == ObjectType::Image) {
            auto& im = static_cast<Image&>(o);
            im.setSize(isW ? v : im.width(), isW ? im.height() : v);
        } else if (o.type() == ObjectType::Rect) {
            auto& r = static_cast<Rect&>(o);
            r.setSize(isW ? v : r.width(), isW ? r.height() : v);
        }
        return;
    }
    }
}

// Checks the count only, not the order; Values must stay the same type as the table's target
// array.
static_assert(FieldCount == TransitionTable::kFields);
using Active = TransitionTable::Active;

TransitionTable& table() {
    return Current<TransitionTable>::require();
}

TransitionHandle start(const std::shared_ptr<DisplayObject>& obj, Tween&& tw, Values to) {
    // The empty handle has id 0, which no entry gets because ids begin at 1.
    if (!obj || obj->isRemoved()) return {};
    Active a;
    a.obj = obj;
    a.start = nowMs() + std::max(0.0, tw.delay);
    a.time = std::max(0.0, tw.time);
    a.ease = tw.easing ? tw.easing : easing::linear;
    a.to = to;
    a.onComplete = std::move(tw.onComplete);
    auto& t = table();
    const std::uint64_t id = t.nextId++;
    t.active.emplace(id, std::move(a));
    return {id};
}

} // namespace

TransitionHandle transitionTo(const std::shared_ptr<DisplayObject>& obj, Tween tween) {
    const Values to = targetsOf(tween);
    return start(obj, std::move(tween), to);
}

TransitionHandle transitionFrom(const std::shared_ptr<DisplayObject>& obj, Tween tween) {
    // Checked here as well as in start, because the loop below already reads and writes the
    // object.
    if (!obj || obj->isRemoved()) return {};
    // The object's values now are where it ends; it jumps to the given ones
    // at once, so a delayed fade-in does not show the final state first.
    const Values given = targetsOf(tween);
    Values to;
    for (int f = 0; f < FieldCount; ++f) {
        if (!given[f]) continue;
        // Read before the write: with alpha at 1 and 0 given, the target becomes 1 and the object
        // drops to 0.
        to[f] = readField(*obj, f);
        writeField(*obj, f, *given[f]);
    }
    return start(obj, std::move(tween), to);
}

void cancelTransition(TransitionHandle handle) {
    // The completion is dropped unrun and the fields stay where the last step left them. An id
    // that has already ended does nothing.
    table().active.erase(handle.id);
}

void cancelTransitions(const DisplayObject& obj) {
    // Objects removed after their engine is gone have nothing left to cancel.
    auto* t = Current<TransitionTable>::get();
    if (!t) return;
    auto& running = t->active;
    for (auto it = running.begin(); it != running.end();) {
        auto o = it->second.obj.lock();
        if (!o || o.get() == &obj)
            it = running.erase(it);
        else
            ++it;
    }
}

// Also true while the transition is still waiting out its delay.
bool transitionActive(TransitionHandle handle) {
    auto& running = table().active;
    return running.count(handle.id) != 0;
}

std::optional<double> nextTransitionMotionMs() {
    auto& running = table().active;
    std::optional<double> first;
    // Ids follow creation, not start time, so all entries are compared.
    for (const auto& [id, a] : running)
        if (!first || a.start < *first) first = a.start;
    return first;
}

void stepTransitions(double now) {
    auto& running = table().active;
    // Completions may start, cancel or remove anything; work from a list of
    // ids and look each one up again.
    std::vector<std::uint64_t> ids;
    ids.reserve(running.size());
    for (const auto& [id, a] : running)
        ids.push_back(id);

    // Transitions started by a completion are not in this list and first move on the next call.
    for (const std::uint64_t id : ids) {
        auto it = running.find(id);
        if (it == running.end()) continue;
        Active& a = it->second;
        const auto obj = a.obj.lock();
        if (!obj || obj->isRemoved()) {
            running.erase(it);
            continue;
        }
        if (now + kEps < a.start) continue;
        // Start values are read on the first step after the delay, so changes made to the object
        // meanwhile are respected.
        if (!a.started) {
            for (int f = 0; f < FieldCount; ++f)
                if (a.to[f]) a.from[f] = readField(*obj, f);
            a.started = true;
        }
        const double elapsed = now - a.start;
        // The first test also keeps a zero time from reaching the division below; such a
        // transition lands on its first step.
        if (a.time <= 0 || elapsed + kEps >= a.time) {
            for (int f = 0; f < FieldCount; ++f)
                if (a.to[f]) writeField(*obj, f, *a.to[f]);
            // Taken out and erased before it runs: the completion may change the table, and
            // neither the entry nor its iterator may be used after this.
            auto done = std::move(a.onComplete);
            running.erase(it);
            runGuarded("transition", done);
            continue;
        }
        const double p = a.ease(elapsed / a.time);
        for (int f = 0; f < FieldCount; ++f) {
            if (!a.to[f]) continue;
            // From 10 to 20, p = 0.25 writes 12.5 and an overshooting p = 1.1 writes 21. When two
            // transitions drive one field, the later id writes last and wins.
            writeField(*obj, f, float(a.from[f] + (*a.to[f] - a.from[f]) * p));
        }
    }
}

} // namespace orv
