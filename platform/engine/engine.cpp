#include "platform/engine/engine.h"

#include "platform/audio/audio.h"
#include "platform/base/trace.h"
#include "platform/stage/transition.h"
#include "platform/time/timer.h"

#include <algorithm>
#include <limits>

namespace orv {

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

void resetEngine() {
    Group& root = stage();
    const auto kids = root.children();
    for (const auto& k : kids)
        k->removeSelf();
    root.setTouchListener(nullptr);
    root.x = root.y = root.rotation = 0;
    root.xScale = root.yScale = root.alpha = 1;
    root.isVisible = true;

    cancelAllTimers();
    cancelAllTransitions();
    timerManager().cancelAll();
    // The timers that end silent sounds are gone: free their channels too,
    // or a later app in this process would find every channel busy.
    resetAudio();

    resetDeviceProfile();
    resetClock();
    resetPhone();
    resetTouches();
    resetFrameHooks();
    trace().setClock([] { return nowMs(); });
    trace().clear();
}

} // namespace orv
