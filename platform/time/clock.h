#pragma once
// The clock. Milliseconds since the app started (virtual when headless), and
// the wall clock in whole seconds since the epoch (virtual too when headless).
#include "platform/base/trace.h"

#include <chrono>
#include <cstdint>
#include <ctime>

namespace orv {

[[nodiscard]] double nowMs();
[[nodiscard]] std::int64_t wallClockSeconds();
// The clock is virtual by default: only advanceFrame() moves it. The window
// backend switches to real time, where advanceFrame() reads the real clock.
void setRealTimeClock(bool realTime);
[[nodiscard]] bool realTimeClock();
// Wall clock = epoch + whole seconds of nowMs(). Default: the real time when
// the engine started (or was last reset).
void setEpochSeconds(std::int64_t epoch);
[[nodiscard]] std::int64_t epochSeconds();

// The frame loop moves the virtual clock on by `dtMs` (the real one moves by
// itself).
void advanceClock(double dtMs);

// One engine's clock: virtual unless the window backend asks for real time.
// The engine owns it; the functions above act on the current engine's.
struct ClockState final : TraceClock {
    using Steady = std::chrono::steady_clock;
    double virtualNow = 0;
    bool realTime = false;
    Steady::time_point realBase = Steady::now();
    double realOffset = 0;
    std::int64_t epoch = std::int64_t(std::time(nullptr));

    [[nodiscard]] double now() const;
    [[nodiscard]] double traceMs() const override { return now(); }
};

} // namespace orv
