#include "platform/time/clock.h"

#include "platform/base/trace.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <ctime>

namespace orv {
namespace {

using SteadyClock = std::chrono::steady_clock;

std::int64_t realEpochNow() {
    return std::int64_t(std::time(nullptr));
}

// Virtual unless the window backend asks for real time.
struct ClockState {
    double virtualNow = 0;
    bool realTime = false;
    SteadyClock::time_point realBase = SteadyClock::now();
    double realOffset = 0;
    std::int64_t epoch = realEpochNow();
};

ClockState& state() {
    static ClockState s;
    return s;
}

// The trace stamps lines with this clock from the first use on.
const bool g_traceClockSet = [] {
    trace().setClock([] { return nowMs(); });
    return true;
}();

} // namespace

double nowMs() {
    const auto& s = state();
    if (!s.realTime) return s.virtualNow;
    const std::chrono::duration<double, std::milli> d = SteadyClock::now() - s.realBase;
    return s.realOffset + d.count();
}

std::int64_t wallClockSeconds() {
    // The small bias keeps 60 frames of 1000/60 ms at exactly one second.
    return state().epoch + std::int64_t(std::floor((nowMs() + 1e-6) / 1000.0));
}

void setRealTimeClock(bool realTime) {
    auto& s = state();
    if (realTime == s.realTime) return;
    if (realTime) {
        s.realOffset = s.virtualNow;
        s.realBase = SteadyClock::now();
    } else {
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
    if (!s.realTime) s.virtualNow += std::max(0.0, dtMs);
}

void resetClock() {
    state() = ClockState{};
}

} // namespace orv
