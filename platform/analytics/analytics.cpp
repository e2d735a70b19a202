#include "platform/analytics/analytics.h"

#include "platform/base/log.h"
#include "platform/base/trace.h"

namespace orv {
namespace {
AnalyticsService* g_service = nullptr;
bool g_printOnly = false;
} // namespace

void setAnalyticsService(AnalyticsService* service) { g_service = service; }
AnalyticsService* analyticsService() { return g_service; }
void setAnalyticsPrintOnly(bool printOnly) { g_printOnly = printOnly; }

void trackEvent(const std::optional<std::string>& name, const std::string& group) {
    if (!name) return;
    const std::string event = group + "_" + *name;
    trace().record("analytics", {{"event", event}});
    if (g_printOnly || !g_service) {
        logLine("analytics: " + event);
        return;
    }
    g_service->logEvent(event);
}

} // namespace orv
