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
// one the innermost Use names. The owner that runs an engine (the run loop,
// a test fixture) binds it; nothing binds itself when it is built.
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

#include <string>

namespace orv {

// Every part of an engine, once: its type and its member name. The members
// and the thread bindings of Engine::Use are both made from this list, so a
// new part is one line here.
#define ORV_ENGINE_PARTS(PART)                                                                     \
    PART(ClockState, clock)                                                                        \
    PART(TimerTable, timers)                                                                       \
    PART(TimerManager, namedTimers)                                                                \
    PART(FrameHooks, frameHooks)                                                                   \
    PART(RandomSource, random)                                                                     \
    PART(Trace, trace)                                                                             \
    PART(Diagnostics, diagnostics)                                                                 \
    PART(Directories, directories)                                                                 \
    PART(DeviceProfile, device)                                                                    \
    PART(PhoneState, phone)                                                                        \
    PART(LaunchState, launch)                                                                      \
    PART(AnalyticsState, analytics)                                                                \
    PART(TransitionTable, transitions)                                                             \
    PART(TouchTable, touches)                                                                      \
    PART(FocusState, focus)                                                                        \
    PART(AlertTable, alerts)                                                                       \
    PART(CaptureSlot, capture)                                                                     \
    PART(MediaSlot, media)                                                                         \
    PART(KeyListeners, keys)                                                                       \
    PART(AudioState, audio)                                                                        \
    PART(ServiceSlot, services)                                                                    \
    PART(StageRoot, stage)

class Engine {
public:
    // Built unbound: the owner that runs it binds it with a Use.
    Engine();
    // Removes everything on the stage and drops the services while the engine
    // is in use (bound for the teardown), then gives the thread back. An
    // engine that goes while a Use of it is still alive stops the program.
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // Makes `engine` the one in use on this thread for a scope; the one before
    // comes back when the Use goes. Uses nest and must end in the reverse
    // order they began: one that ends while a later one is still alive stops
    // the program with a message, as it would leave the thread on the wrong
    // engine (or on a freed one).
    class Use {
    public:
        explicit Use(Engine& e);
        ~Use();
        Use(const Use&) = delete;
        Use& operator=(const Use&) = delete;

        // The engine of the innermost Use on this thread (null when none).
        [[nodiscard]] static Engine* current() noexcept;
        // Whether any Use alive on this thread names `engine`.
        [[nodiscard]] static bool binds(const Engine& engine) noexcept;

    private:
#define ORV_ENGINE_BINDING(Type, name) Current<Type>::Binding name##_;
        ORV_ENGINE_PARTS(ORV_ENGINE_BINDING)
#undef ORV_ENGINE_BINDING
        Engine* engine_;
        const Use* outer_;
    };

    // One frame of `dtMs` on this engine (see advanceFrame below).
    void advanceFrame(double dtMs);
    [[nodiscard]] double msUntilNextWork();

    // The parts, for code that is handed the engine.
#define ORV_ENGINE_MEMBER(Type, name) Type name;
    ORV_ENGINE_PARTS(ORV_ENGINE_MEMBER)
#undef ORV_ENGINE_MEMBER
};

// Stops the program with `what` when `engine` is not the one in use on this
// thread: for objects built and torn down on one engine (a Game).
void requireEngineInUse(const Engine& engine, const std::string& what);

// Runs one frame of `dtMs` on the engine in use: advances the clock, fires
// due timers, steps transitions, runs frame hooks. Drawing is the backend's.
void advanceFrame(double dtMs);

// How long (ms) until a timer is due or a transition moves: 0 while one is
// running, infinity when nothing is waiting. A window with nothing moving
// may sleep that long (or until input comes).
[[nodiscard]] double msUntilNextWork();

} // namespace orv
