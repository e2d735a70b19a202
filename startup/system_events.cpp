#include "startup/system_events.h"

#include "platform/engine/engine.h"
#include "platform/system/phone.h"
#include "platform/time/timer.h"
#include "promo/promotions.h"
#include "social/rating.h"
#include "storage/options.h"

namespace orv {

void SystemEventHandler::handle(const std::string& type, Rating& rating, Promotions& promos,
                                Options& options) {
    const bool returned = type == kAppResume;
    if (returned || type == kAppRestore) {
        // Only a return is a new start; a window put aside for a moment
        // is back where the player left it.
        if (returned) {
            promos.displayPromo();
            promos.showPromoAlert();
            promos.refreshMoreApps();
            std::erase_if(pendingTimers_, [](TimerHandle h) { return !timerActive(h); });
            pendingTimers_.push_back(performWithDelay(100, [&rating] { rating.offerRating(7); }));
        }
        // Push messages in the first two seconds after a return act at once.
        cancelTimer(clearSuspendedFlag_);
        clearSuspendedFlag_ =
            performWithDelay(2000, [&options] { options.pushItWasSuspended = false; });
    } else if (type == kAppSuspend) {
        // Suspended again within two seconds of a return: the flag must stay
        // set while suspended, so the earlier return's clearing is dropped.
        cancelTimer(clearSuspendedFlag_);
        clearSuspendedFlag_ = {};
        options.pushItWasSuspended = true;
    }
    setIconBadge(0);
}

void SystemEventHandler::cancelTimers() {
    for (TimerHandle h : pendingTimers_)
        cancelTimer(h);
    pendingTimers_.clear();
    cancelTimer(clearSuspendedFlag_);
    clearSuspendedFlag_ = {};
}

} // namespace orv
