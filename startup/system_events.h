#pragma once
// The handler of the platform's application events (suspend, resume, any
// other): the promotion checks and the rating counter on every return, the
// push suspension flag (also across a window's brief minimise, which is no
// return), and the icon badge cleared after every event.
#include "platform/time/timer.h"

#include <string>
#include <vector>

namespace orv {

class Rating;
class Promotions;
struct Options;

class SystemEventHandler {
public:
    ~SystemEventHandler() { cancelTimers(); }

    void handle(const std::string& type, Rating& rating, Promotions& promos, Options& options);
    // Cancels the delayed work the handler started (shutdown).
    void cancelTimers();

private:
    std::vector<TimerHandle> pendingTimers_;
    TimerHandle clearSuspendedFlag_;
};

} // namespace orv
