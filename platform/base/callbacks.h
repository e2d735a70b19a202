#pragma once
// Callbacks the frame runs (timers, transition ends, touch listeners, hooks):
// one that throws is reported and goes no further, so the frame goes on.
#include <functional>

namespace orv {

// A callback threw: the trace records kind "error" with where and what.
void reportCallbackError(const char* where, const char* what);

// Runs one callback of the frame; whatever it throws is reported as above
// and goes no further, so the callbacks after it still run. False when it
// threw.
bool runGuarded(const char* where, const std::function<void()>& fn);

} // namespace orv
