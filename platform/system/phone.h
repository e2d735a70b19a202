#pragma once
// The phone around the app: application events ("applicationSuspend",
// "applicationResume", ...) and its chrome: the status bar, the idle timer
// and the icon's badge, kept for whoever reads them back; the status bar and
// the badge are recorded in the trace ("statusBar", "badge").
#include "platform/base/listeners.h"

#include <string>

namespace orv {

// Told of every application event. Start-up's runs the promotion checks, the
// rating counter and the push flag on the app's comings and goings.
class SystemEventListener {
public:
    virtual void systemEvent(const std::string& type) = 0;

protected:
    ~SystemEventListener() = default;
};

// A listener hears every event of the engine it was added to until it is
// removed or that engine goes.
void addSystemEventListener(SystemEventListener& listener);
void removeSystemEventListener(SystemEventListener& listener);
// Tells every listener; one that throws is reported and the rest still hear.
void dispatchSystemEvent(const std::string& type);

void setStatusBarHidden(bool hidden);
void setIdleTimerDisabled(bool disabled);
void setIconBadge(int number);
[[nodiscard]] bool statusBarHidden();
[[nodiscard]] bool idleTimerDisabled();
[[nodiscard]] int iconBadge();

// One engine's phone chrome and system-event listeners (the engine owns them).
struct PhoneState {
    ListenerList<SystemEventListener> systemEvents;
    bool statusBarHidden = false;
    bool idleTimerDisabled = false;
    int badge = 0;
};

} // namespace orv
