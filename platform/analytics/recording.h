#pragma once
// The recording analytics for tests (see services/recording.h).
#include "platform/analytics/analytics.h"

#include <optional>
#include <string>
#include <vector>

namespace orv {

class RecordingAnalytics final : public AnalyticsService {
public:
    std::optional<std::string> key;
    std::vector<std::string> events;
    void start(const std::string& k) override { key = k; }
    void logEvent(const std::string& name) override { events.push_back(name); }
};

} // namespace orv
