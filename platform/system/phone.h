#pragma once
// The phone around the app: application events ("applicationSuspend",
// "applicationResume", "applicationRestore", ...) and its chrome: the status
// bar, the idle timer and the icon's badge, kept for whoever reads them back;
// the status bar and the badge are recorded in the trace ("statusBar",
// "badge").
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

inline constexpr const char* kAppSuspend = "applicationSuspend";
inline constexpr const char* kAppResume = "applicationResume";
// The desktop window back from a short minimise: the player only put the
// game aside. It ends the absence as a return does (the push flag), but it is
// no new start: the rating prompt does not count it and the promotions are
// not checked again.
inline constexpr const char* kAppRestore = "applicationRestore";

// A minimise shorter than this is a glance away; a longer one is a return.
inline constexpr double kBriefAbsenceMs = 30.0 * 60 * 1000;

// Tells a glance away from a return, on the engine's clock (virtual when
// headless, so the rule is testable to the millisecond).
class Absence {
public:
    // The game left the screen at `nowMs`: by its window (minimised,
    // hidden) or by the system (sent to the background, closed).
    void left(bool byWindow, double nowMs) {
        byWindow_ = byWindow;
        leftAtMs_ = nowMs;
    }
    // Sent to the background by the system while already minimised.
    void systemSuspended() { byWindow_ = false; }
    // kAppRestore after a window's short absence, kAppResume otherwise.
    [[nodiscard]] const char* returnEvent(double nowMs) const {
        return byWindow_ && nowMs - leftAtMs_ < kBriefAbsenceMs ? kAppRestore : kAppResume;
    }

private:
    bool byWindow_ = false;
    double leftAtMs_ = 0;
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
