#pragma once
// Analytics: events leave the device as "group_name".
#include <optional>
#include <string>

namespace orv {

class AnalyticsService {
public:
    virtual ~AnalyticsService() = default;
    virtual void start(const std::string& key) = 0;
    virtual void logEvent(const std::string& name) = 0;
};

// The service events go to; none means they are printed. Not owned.
void setAnalyticsService(AnalyticsService* service);
[[nodiscard]] AnalyticsService* analyticsService();
// Test builds print events instead of sending them.
void setAnalyticsPrintOnly(bool printOnly);

// One engine's analytics sink (the engine owns it).
struct AnalyticsState {
    AnalyticsService* service = nullptr; // not owned: the engine's services hold it
    bool printOnly = false;
};

// Sends group + "_" + name; a missing name sends nothing. Every event is
// also written to the trace as kind "analytics".
void trackEvent(const std::optional<std::string>& name, const std::string& group);

} // namespace orv
