/*
 * Builds an event name, traces it, then prints it or hands it to the service kept in the current
 * engine's state.
 */
#include "platform/analytics/analytics.h"

#include "platform/base/current.h"
#include "platform/base/log.h"
#include "platform/base/trace.h"

namespace orv {
namespace {
AnalyticsState& state() {
    return Current<AnalyticsState>::require();
}
} // namespace

void setAnalyticsService(AnalyticsService* service) {
    state().service = service;
}
AnalyticsService* analyticsService() {
    // Without a current state the answer is null.
    const AnalyticsState* s = Current<AnalyticsState>::get();
    return s ? s->service : nullptr;
}
void setAnalyticsPrintOnly(bool printOnly) {
    state().printOnly = printOnly;
}

void trackEvent(const std::optional<std::string>& name, const std::string& group) {
    if (!name) return;
    // Group "menu" and name "open" give "menu_open"; an empty but present name still sends
    // "menu_".
    const std::string event = group + "_" + *name;
    trace().record("analytics", {{"event", event}});
    const AnalyticsState& s = state();
    // Print-only wins even when a service is set.
    if (s.printOnly || !s.service) {
        logLine("analytics: " + event);
        return;
    }
    s.service->logEvent(event);
}

} // namespace orv
