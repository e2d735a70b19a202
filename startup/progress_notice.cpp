/*
 * Two flags decide the timing: notices raised before started() collapse into one, shown 700 ms
 * after it, while later ones go straight to show().
 */
#include "startup/progress_notice.h"

#include "content/lang.h"
#include "ui/widgets.h"

namespace orv {

namespace {
// The splash dissolves over its first 600 ms.
constexpr double kAfterSplashMs = 700;
} // namespace

void ProgressNotice::progressNotKept() {
    if (started_)
        show();
    else
        pending_ = true;
}

void ProgressNotice::started() {
    started_ = true;
    if (!pending_) return;
    pending_ = false;
    timer_ = performWithDelay(kAfterSplashMs, [this] { show(); });
}

void ProgressNotice::reset() {
    // The pending callback captures a bare this, so it is cancelled before the handle is dropped.
    cancelTimer(timer_);
    timer_ = {};
    started_ = pending_ = false;
}

void ProgressNotice::show() {
    message_.show(lang_.get("status_progress_not_kept"), std::nullopt, std::nullopt, 5000);
}

} // namespace orv
