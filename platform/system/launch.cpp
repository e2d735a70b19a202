#include "platform/system/launch.h"

namespace orv {

namespace {
LaunchOptions& storedOptions() {
    static LaunchOptions options;
    return options;
}
NotificationHandler& storedHandler() {
    static NotificationHandler handler;
    return handler;
}
} // namespace

void setLaunchOptions(LaunchOptions options) {
    storedOptions() = std::move(options);
}
const LaunchOptions& launchOptions() {
    return storedOptions();
}

void setNotificationHandler(NotificationHandler handler) {
    storedHandler() = std::move(handler);
}

bool deliverNotification(const nlohmann::json& message) {
    // Copy first: the handler may replace itself while it runs.
    NotificationHandler handler = storedHandler();
    if (!handler) return false;
    handler(message);
    return true;
}

} // namespace orv
