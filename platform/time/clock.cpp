/*
 * Runs each engine's clock either on virtual time moved by advanceClock or on the steady clock,
 * and derives wall time from it. Switching modes carries the reading over, so time does not jump.
 */
#include "platform/time/clock.h"

#include "platform/base/current.h"

#include <algorithm>
#include <cmath>

namespace orv {
namespace {

ClockState& state() {
    return Current<ClockState>::require();
}

} // namespace

double ClockState::now() const {
    if (!realTime) return virtualNow;
    const std::chrono::duration<double, std::milli> d = Steady::now() - realBase;
    return realOffset + d.count();
}

double nowMs() {
    return state().now();
}
std::int64_t wallClockSeconds() {
    // The small bias keeps 60 frames of 1000/60 ms at exactly one second.
    return state().epoch + std::int64_t(std::floor((nowMs() + 1e-6) / 1000.0));
}

void setRealTimeClock(bool realTime) {
    auto& s = state();
    // Setting real time twice would otherwise restart from the old virtualNow and turn time back.
    if (realTime == s.realTime) return;
    if (realTime) {
        s.realOffset = s.virtualNow;
        s.realBase = ClockState::Steady::now();
    } else {
        // Read while realTime is still true; after the flag changes, nowMs would return the old
        // virtualNow.
        s.virtualNow = nowMs();
    }
    s.realTime = realTime;
}

bool realTimeClock() {
    return state().realTime;
}
void setEpochSeconds(std::int64_t epoch) {
    state().epoch = epoch;
}
std::int64_t epochSeconds() {
    return state().epoch;
}

void advanceClock(double dtMs) {
    auto& s = state();
    // A negative step counts as zero, so virtual time never runs backwards here.
    if (!s.realTime) s.virtualNow += std::max(0.0, dtMs);
}

} // namespace orv
