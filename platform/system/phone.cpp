/*
 * Works on the current engine's PhoneState: setters store a value for the getters to read back,
 * and system events go to the listeners added to that engine.
 */
#include "platform/system/phone.h"

#include "platform/base/callbacks.h"
#include "platform/base/current.h"
#include "platform/base/trace.h"

namespace orv {
namespace {

PhoneState& state() {
    return Current<PhoneState>::require();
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
        // The guard is around each call, not the whole loop, so one throwing listener does not end
        // the round.
        runGuarded("systemEvent", [&] { listener.systemEvent(type); });
    });
}

void setStatusBarHidden(bool hidden) {
    state().statusBarHidden = hidden;
    // Recorded on every call, even when the value is unchanged; the idle timer's setter records
    // nothing.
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

} // namespace orv
