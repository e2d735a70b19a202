#include "platform/engine/engine.h"

#include "platform/base/current.h"

#include <algorithm>
#include <limits>
#include <tuple>

namespace orv {

struct Engine::Use::Bindings {
    explicit Bindings(Engine& e)
        : parts(e.clock, e.timers, e.namedTimers, e.frameHooks, e.random, e.trace, e.diagnostics,
                e.directories, e.device, e.phone, e.launch, e.analytics, e.transitions, e.touches,
                e.alerts, e.capture, e.media, e.keys, e.audio, e.services, e.stage) {}
    std::tuple<Current<ClockState>::Binding, Current<TimerTable>::Binding,
               Current<TimerManager>::Binding, Current<FrameHooks>::Binding,
               Current<RandomSource>::Binding, Current<Trace>::Binding,
               Current<Diagnostics>::Binding, Current<Directories>::Binding,
               Current<DeviceProfile>::Binding, Current<PhoneState>::Binding,
               Current<LaunchState>::Binding, Current<AnalyticsState>::Binding,
               Current<TransitionTable>::Binding, Current<TouchTable>::Binding,
               Current<AlertTable>::Binding, Current<CaptureSlot>::Binding,
               Current<MediaSlot>::Binding, Current<KeyListeners>::Binding,
               Current<AudioState>::Binding, Current<ServiceSlot>::Binding,
               Current<StageRoot>::Binding>
        parts;
};

Engine::Use::Use(Engine& engine) : bindings_(std::make_unique<Bindings>(engine)) {}
Engine::Use::~Use() = default;

Engine::Engine() {
    trace.setClock(&clock);
    inUse_ = std::make_unique<Use>(*this);
}

Engine::~Engine() {
    // Torn down while in use, whichever engine the thread was on: removal
    // cancels the objects' timers and transitions here, and the services'
    // pending work is dropped before the clock and timers it refers to.
    const Use teardown(*this);
    const auto kids = stage.root->children();
    for (const auto& k : kids)
        k->removeSelf();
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
}

} // namespace orv
