#include "startup/system_events.h"

#include "platform/engine/engine.h"
#include "platform/time/timer.h"
#include "social/rating.h"
#include "startup/subsystems.h"
#include "storage/options.h"

#include <vector>

namespace orv {
namespace {
std::vector<TimerHandle> pendingTimers;
TimerHandle clearSuspendedFlag;
} // namespace

void handleSystemEvent(const std::string& type, Rating& rating, Promotions& promos,
                       Options& options) {
    if (type == "applicationResume") {
        promos.displayPromo();
        promos.showPromoAlert();
        promos.refreshMoreApps();
        std::erase_if(pendingTimers, [](TimerHandle h) { return !timerActive(h); });
        pendingTimers.push_back(performWithDelay(100, [&rating] { rating.offerRating(7); }));
        // Push messages in the first two seconds after a return act at once.
        cancelTimer(clearSuspendedFlag);
        clearSuspendedFlag =
            performWithDelay(2000, [&options] { options.pushItWasSuspended = false; });
    } else if (type == "applicationSuspend") {
        // Suspended again within two seconds of a return: the flag must stay
        // set while suspended, so the earlier return's clearing is dropped.
        cancelTimer(clearSuspendedFlag);
        clearSuspendedFlag = {};
        options.pushItWasSuspended = true;
    }
    setIconBadge(0);
}

void cancelSystemEventTimers() {
    for (TimerHandle h : pendingTimers)
        cancelTimer(h);
    pendingTimers.clear();
    cancelTimer(clearSuspendedFlag);
    clearSuspendedFlag = {};
}

} // namespace orv
