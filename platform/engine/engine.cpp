#include "platform/engine/engine.h"

#include <algorithm>
#include <limits>

namespace orv {

Engine::Engine() {
    trace.setClock(&clock);
    inUse_.emplace(*this);
}

Engine::~Engine() {
    // Torn down while in use, whichever engine the thread was on: removal
    // cancels the objects' timers and transitions here, and the services'
    // pending work is dropped before the clock and timers it refers to.
    const Use teardown(*this);
    stage.clear();
    namedTimers.cancelAll();
    resetAudio();
    services.services.reset();
    timers.timers.clear();
    transitions.active.clear();
    // Hooks die after the map is emptied: their captures may remove hooks.
    const auto hooks = std::move(frameHooks.hooks);
    frameHooks.hooks.clear();
}

double Engine::msUntilNextWork() {
    const Use use(*this);
    return orv::msUntilNextWork();
}

void Engine::advanceFrame(double dtMs) {
    const Use use(*this);
    orv::advanceFrame(dtMs);
}

double msUntilNextWork() {
    const double now = nowMs();
    double ms = std::numeric_limits<double>::infinity();
    if (const auto t = nextTimerDueMs()) ms = std::min(ms, *t - now);
    if (const auto t = nextTransitionMotionMs()) ms = std::min(ms, *t - now);
    return std::max(0.0, ms);
}

void advanceFrame(double dtMs) {
    advanceClock(dtMs);
    const double now = nowMs();

    fireDueTimers(now);
    stepTransitions(now);
    runFrameHooks();
    updateFocus(); // after everything that moved or covered its control
}

} // namespace orv
