#pragma once
// The engine: one object that owns everything a running game stands on (its
// stage and display tree, clock, timers, transitions, touch, frame hooks,
// audio channels, directories, trace, alerts, launch options, phone chrome and
// platform services) and the frame order that ties them together. app/ builds
// one, wires the backends to it and runs it; a test builds a fresh one per
// case. Two engines in one process are independent.
//
// The game's short free functions (performWithDelay, transitionTo, stage(),
// nowMs(), trace() ...) act on the engine in use on the calling thread: the
// one built last, or the one a Use names for its scope. Engines end in the
// reverse order they were built.
#include "platform/analytics/analytics.h"
#include "platform/audio/audio.h"
#include "platform/base/callbacks.h"
#include "platform/base/current.h"
#include "platform/base/files.h"
#include "platform/base/log.h"
#include "platform/base/trace.h"
#include "platform/services/services.h"
#include "platform/stage/alert.h"
#include "platform/stage/capture.h"
#include "platform/stage/device.h"
#include "platform/stage/display.h"
#include "platform/stage/focus.h"
#include "platform/stage/keys.h"
#include "platform/stage/media.h"
#include "platform/stage/touch.h"
#include "platform/stage/transition.h"
#include "platform/system/launch.h"
#include "platform/system/phone.h"
#include "platform/time/clock.h"
#include "platform/time/frame_queue.h"
#include "platform/time/random.h"
#include "platform/time/timer.h"

#include <optional>
#include <tuple>

namespace orv {

class Engine {
public:
    // In use on this thread from now on, until it goes or another is built.
    Engine();
    // Removes everything on the stage and drops the services while the engine
    // is still in use, then gives the thread back to the engine used before.
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // Makes `engine` the one in use for a scope; the one before comes back
    // when the Use goes.
    class Use {
    public:
        explicit Use(Engine& e)
            : bindings_(e.clock, e.timers, e.namedTimers, e.frameHooks, e.random, e.trace,
                        e.diagnostics, e.directories, e.device, e.phone, e.launch, e.analytics,
                        e.transitions, e.touches, e.focus, e.alerts, e.capture, e.media, e.keys,
                        e.audio, e.services, e.stage) {}
        Use(const Use&) = delete;
        Use& operator=(const Use&) = delete;

    private:
        template <class... Parts> using Bindings = std::tuple<typename Current<Parts>::Binding...>;
        Bindings<ClockState, TimerTable, TimerManager, FrameHooks, RandomSource, Trace, Diagnostics,
                 Directories, DeviceProfile, PhoneState, LaunchState, AnalyticsState,
                 TransitionTable, TouchTable, FocusState, AlertTable, CaptureSlot, MediaSlot,
                 KeyListeners, AudioState, ServiceSlot, StageRoot>
            bindings_;
    };

    // One frame of `dtMs` on this engine (see advanceFrame below).
    void advanceFrame(double dtMs);
    [[nodiscard]] double msUntilNextWork();

    // The parts, for code that is handed the engine.
    ClockState clock;
    TimerTable timers;
    TimerManager namedTimers;
    FrameHooks frameHooks;
    RandomSource random;
    Trace trace;
    Diagnostics diagnostics;
    Directories directories;
    DeviceProfile device;
    PhoneState phone;
    LaunchState launch;
    AnalyticsState analytics;
    TransitionTable transitions;
    TouchTable touches;
    FocusState focus;
    AlertTable alerts;
    CaptureSlot capture;
    MediaSlot media;
    KeyListeners keys;
    AudioState audio;
    ServiceSlot services;
    StageRoot stage;

private:
    std::optional<Use> inUse_; // last member: it goes first
};

// Runs one frame of `dtMs` on the engine in use: advances the clock, fires
// due timers, steps transitions, runs frame hooks. Drawing is the backend's.
void advanceFrame(double dtMs);

// How long (ms) until a timer is due or a transition moves: 0 while one is
// running, infinity when nothing is waiting. A window with nothing moving
// may sleep that long (or until input comes).
[[nodiscard]] double msUntilNextWork();

} // namespace orv
