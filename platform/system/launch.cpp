/*
 * Holds the launch options and the notification listener in the current engine's LaunchState, so
 * each engine has its own.
 */
#include "platform/system/launch.h"

#include "platform/base/current.h"

namespace orv {

namespace {
LaunchOptions& storedOptions() {
    return Current<LaunchState>::require().options;
}
} // namespace

void setLaunchOptions(LaunchOptions options) {
    storedOptions() = std::move(options);
}
const LaunchOptions& launchOptions() {
    // This refers to the stored options themselves, so a later setLaunchOptions shows through it.
    return storedOptions();
}

void setNotificationListener(NotificationListener* listener) {
    Current<LaunchState>::require().notifications = listener;
}

void unsetNotificationListener(const NotificationListener& listener) {
    auto* state = Current<LaunchState>::get();
    // With no current state there is nothing to unset, so this is harmless after the engine has
    // gone.
    if (state && state->notifications == &listener) state->notifications = nullptr;
}

bool deliverNotification(const nlohmann::json& message) {
    NotificationListener* listener = Current<LaunchState>::require().notifications;
    if (!listener) return false;
    listener->notificationArrived(message);
    return true;
}

} // namespace orv
