#pragma once
// The engine: the frame order and the reset that ties the subsystems
// together. One frame, written down once in advanceFrame(): input (already
// queued by the backend), due timers, transitions, network completions
// (frame hooks), then the backend draws. With it come the parts the game
// drives it by: the clock, the device profile, touch, application events and
// phone chrome, frame hooks and guarded callbacks.
#include "platform/base/callbacks.h"
#include "platform/stage/device.h"
#include "platform/stage/display.h"
#include "platform/stage/touch.h"
#include "platform/system/phone.h"
#include "platform/time/clock.h"
#include "platform/time/frame_queue.h"

namespace orv {

// Runs one frame of `dtMs`: advances the clock, fires due timers, steps
// transitions, runs frame hooks. Drawing is the backend's.
void advanceFrame(double dtMs);

// How long (ms) until a timer is due or a transition moves: 0 while one is
// running, infinity when nothing is waiting. A window with nothing moving
// may sleep that long (or until input comes).
[[nodiscard]] double msUntilNextWork();

// Clears the stage, timers, transitions, hooks, focus, the trace's lines,
// the clock (back to 0, virtual, default epoch) and the device profile, so a
// test can start a fresh app in the same process. Set the epoch after it.
void resetEngine();

} // namespace orv
