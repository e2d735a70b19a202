#include "platform/engine/engine.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <limits>

namespace orv {
namespace {

// The innermost Use on this thread; each Use knows the one it nests in.
thread_local const void* innermostUse = nullptr;

[[noreturn]] void stopOnMisuse(const std::string& message) {
    std::fprintf(stderr, "orvinda: engine misuse: %s\n", message.c_str());
    std::fflush(stderr);
    std::abort();
}

} // namespace

#define ORV_ENGINE_BIND(Type, name) name##_(e.name),
Engine::Use::Use(Engine& e)
    : ORV_ENGINE_PARTS(ORV_ENGINE_BIND) engine_(&e),
      outer_(static_cast<const Use*>(std::exchange(innermostUse, this))) {}
#undef ORV_ENGINE_BIND

Engine::Use::~Use() {
    if (innermostUse != this)
        stopOnMisuse("an engine's Use ended while a Use begun after it is still alive; "
                     "Uses must end in the reverse order they began");
    innermostUse = outer_;
}

Engine* Engine::Use::current() noexcept {
    const auto* use = static_cast<const Use*>(innermostUse);
    return use ? use->engine_ : nullptr;
}

bool Engine::Use::binds(const Engine& engine) noexcept {
    for (const auto* use = static_cast<const Use*>(innermostUse); use; use = use->outer_)
        if (use->engine_ == &engine) return true;
    return false;
}

void requireEngineInUse(const Engine& engine, const std::string& what) {
    if (Engine::Use::current() != &engine)
        stopOnMisuse(what + " needs its own engine in use on this thread");
}

Engine::Engine() {
    trace.setClock(&clock);
}

Engine::~Engine() {
    // Another engine's Use may be open around this one going, never one of
    // its own: that would leave the thread on a freed engine.
    if (Use::binds(*this)) stopOnMisuse("an engine went while a Use of it was still alive");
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
