/*
 * Maps pad buttons to key names and sends them through dispatchKey, so a key grab captures the pad
 * too. stickDirection reduces the two axes to one button, and PadRepeat times a held one. Neither
 * dispatches anything: the caller passes on what they return.
 */
#include "platform/stage/pad.h"

#include "platform/stage/keys.h"

#include <array>
#include <cstdlib>
#include <utility>

namespace orv {

namespace {

constexpr int kDeadZone = 16000; // about half way: a resting stick never drifts the focus

struct Entry {
    std::string_view name;
    PadButton button;
    std::string_view key;
};
constexpr std::array<Entry, 10> kButtons{{
    {"a", PadButton::A, "PadA"},
    {"b", PadButton::B, "Escape"},
    {"x", PadButton::X, "PadX"},
    {"y", PadButton::Y, "PadY"},
    {"start", PadButton::Start, "PadStart"},
    {"back", PadButton::Back, "PadBack"},
    {"up", PadButton::Up, "Up"},
    {"down", PadButton::Down, "Down"},
    {"left", PadButton::Left, "Left"},
    {"right", PadButton::Right, "Right"},
}};

} // namespace

std::optional<PadButton> padButtonNamed(std::string_view name) {
    for (const Entry& e : kButtons)
        if (e.name == name) return e.button;
    return std::nullopt;
}

std::string padKey(PadButton button) {
    for (const Entry& e : kButtons)
        if (e.button == button) return std::string(e.key);
    return {};
}

bool dispatchPad(PadButton button) {
    return dispatchKey(padKey(button));
}

// A change, release included, is returned at once and restarts the long delay. Right held from 0
// ms moves at 0 and 400; polled next at 535, it moves once and is due at 665, so a late poll
// brings no burst.
std::optional<PadButton> PadRepeat::update(std::optional<PadButton> held, double nowMs) {
    if (held != held_) {
        held_ = held;
        dueMs_ = nowMs + kFirstDelayMs;
        return held;
    }
    if (!held_ || nowMs < dueMs_) return std::nullopt;
    dueMs_ = nowMs + kRepeatMs;
    return held_;
}

std::optional<double> PadRepeat::nextDueMs() const {
    if (!held_) return std::nullopt;
    return dueMs_;
}

std::optional<PadButton> stickDirection(int x, int y) {
    if (std::abs(x) < kDeadZone && std::abs(y) < kDeadZone) return std::nullopt;
    // An exact diagonal goes to the horizontal axis: 20000, 20000 gives Right.
    if (std::abs(x) >= std::abs(y)) return x > 0 ? PadButton::Right : PadButton::Left;
    return y > 0 ? PadButton::Down : PadButton::Up;
}

} // namespace orv
