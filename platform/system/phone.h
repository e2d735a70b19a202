#pragma once
// The phone around the app: application events ("applicationSuspend",
// "applicationResume", ...) and its chrome: the status bar, the idle timer
// and the icon's badge, kept for whoever reads them back; the status bar and
// the badge are recorded in the trace ("statusBar", "badge").
#include <functional>
#include <string>

namespace orv {

using SystemEventHandler = std::function<void(const std::string& type)>;
void setSystemEventHandler(SystemEventHandler handler);
void dispatchSystemEvent(const std::string& type);

void setStatusBarHidden(bool hidden);
void setIdleTimerDisabled(bool disabled);
void setIconBadge(int number);
[[nodiscard]] bool statusBarHidden();
[[nodiscard]] bool idleTimerDisabled();
[[nodiscard]] int iconBadge();

// No handler, a shown status bar, a running idle timer and no badge (engine
// reset).
void resetPhone();

} // namespace orv
