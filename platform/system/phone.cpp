#include "platform/system/phone.h"

#include "platform/base/callbacks.h"
#include "platform/base/trace.h"

namespace orv {
namespace {

struct Phone {
    SystemEventHandler systemEvents;
    bool statusBarHidden = false;
    bool idleTimerDisabled = false;
    int badge = 0;
};

Phone& state() {
    static Phone s;
    return s;
}

} // namespace

void setSystemEventHandler(SystemEventHandler handler) {
    state().systemEvents = std::move(handler);
}

void dispatchSystemEvent(const std::string& type) {
    auto handler = state().systemEvents; // may replace itself
    if (handler) runGuarded("systemEvent", [&] { handler(type); });
}

void setStatusBarHidden(bool hidden) {
    state().statusBarHidden = hidden;
    trace().record("statusBar", {{"hidden", hidden}});
}

void setIdleTimerDisabled(bool disabled) {
    state().idleTimerDisabled = disabled;
}

void setIconBadge(int number) {
    state().badge = number;
    trace().record("badge", {{"number", number}});
}

bool statusBarHidden() {
    return state().statusBarHidden;
}
bool idleTimerDisabled() {
    return state().idleTimerDisabled;
}
int iconBadge() {
    return state().badge;
}

void resetPhone() {
    state() = Phone{};
}

} // namespace orv
