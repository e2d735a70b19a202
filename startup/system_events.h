#pragma once
// The handler of the platform's application events (suspend, resume, any
// other): the promotion checks and the rating counter on every return, the
// push suspension flag, and the icon badge cleared after every event.
#include <string>

namespace orv {

class Rating;
class Promotions;
struct Options;

void handleSystemEvent(const std::string& type, Rating& rating, Promotions& promos,
                       Options& options);
// Cancels the delayed work the handler started (shutdown).
void cancelSystemEventTimers();

} // namespace orv
