#pragma once
// The clock. Milliseconds since the app started (virtual when headless), and
// the wall clock in whole seconds since the epoch (virtual too when headless).
#include <cstdint>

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
// Back to 0, virtual, with the default epoch (engine reset).
void resetClock();

} // namespace orv
