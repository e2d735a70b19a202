#include "platform/system/phone.h"

#include "platform/base/callbacks.h"
#include "platform/base/listeners.h"
#include "platform/base/trace.h"

namespace orv {
namespace {

struct Phone {
    ListenerList<SystemEventListener> systemEvents;
    bool statusBarHidden = false;
    bool idleTimerDisabled = false;
    int badge = 0;
};

Phone& state() {
    static Phone s;
    return s;
}

} // namespace

void addSystemEventListener(SystemEventListener& listener) {
    state().systemEvents.add(listener);
}

void removeSystemEventListener(SystemEventListener& listener) {
    state().systemEvents.remove(listener);
}

void dispatchSystemEvent(const std::string& type) {
    state().systemEvents.forEach([&](SystemEventListener& listener) {
        runGuarded("systemEvent", [&] { listener.systemEvent(type); });
    });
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
