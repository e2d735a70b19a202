#pragma once
// Transitions: animate an object's fields to targets over time with easing.
// A transition lands exactly on its target at its end time; its completion
// runs once. Removing the object cancels its transitions.
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>

namespace orv {

class DisplayObject;

// Easing: t in [0,1] -> progress (may overshoot for back/elastic).
using Easing = double (*)(double);
namespace easing {
double linear(double t);
double inQuad(double t);
double outQuad(double t);
double inOutQuad(double t);
double outExpo(double t);
double outBack(double t);
double outElastic(double t);
double outBounce(double t);
} // namespace easing

struct Tween {
    double time = 500; // ms
    double delay = 0;  // ms
    Easing easing = easing::linear;
    std::optional<float> x, y, xScale, yScale, rotation, alpha, width, height;
    std::function<void()> onComplete;
};

struct TransitionHandle {
    std::uint64_t id = 0;
    [[nodiscard]] explicit operator bool() const { return id != 0; }
};

// Starts animating `obj` from its current values (read when the delay ends).
TransitionHandle transitionTo(const std::shared_ptr<DisplayObject>& obj, Tween tween);
// Animates from the given values to the object's current ones.
TransitionHandle transitionFrom(const std::shared_ptr<DisplayObject>& obj, Tween tween);
void cancelTransition(TransitionHandle handle);
void cancelTransitions(const DisplayObject& obj);
[[nodiscard]] bool transitionActive(TransitionHandle handle);

// The frame loop: steps every transition to the clock `nowMs`.
void stepTransitions(double nowMs);
// When the first transition moves (clock ms): now for a running one, its
// start for one still in its delay; nothing when none is active.
[[nodiscard]] std::optional<double> nextTransitionMotionMs();

// One engine's running transitions (id order = creation order). The engine
// owns it; the functions above act on the current engine's.
struct TransitionTable {
    static constexpr int kFields = 8; // x, y, xScale, yScale, rotation, alpha, width, height
    struct Active {
        std::weak_ptr<DisplayObject> obj;
        double start = 0; // clock ms when the tween begins moving (after its delay)
        double time = 0;
        Easing ease = easing::linear;
        std::array<std::optional<float>, kFields> to;
        std::array<float, kFields> from{};
        bool started = false;
        std::function<void()> onComplete;
    };
    std::map<std::uint64_t, Active> active;
    std::uint64_t nextId = 1;
};

} // namespace orv
