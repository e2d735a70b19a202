#pragma once
// How the app was launched: the parsed command line, set by the app before
// start-up and readable by every layer (the one copy of the run), with the
// raw arguments kept as the launch arguments. Also the hook through which a
// push message reaches the push module (from the automation driver's
// `notify` or the launch arguments).
#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace orv {

struct LaunchOptions {
    std::vector<std::string> args; // argv as given, the program name first
    bool headless = false;
    std::optional<std::string> script;    // FILE, or "-" for standard input
    std::optional<std::string> dataDir;   // documents directory
    std::optional<std::string> resources; // resource directory
    std::optional<std::string> platform;  // "ios" or "android"
    std::optional<std::string> device;    // device profile name
    std::optional<std::string> systemLanguage;
    bool testBuild = false;
    std::optional<std::int64_t> epoch; // virtual wall clock start, seconds
    std::optional<std::string> tracePath;
    std::optional<std::string> contentBase;  // base URL of the content server
    std::optional<std::string> pushBase;     // the push service's API host
    std::optional<std::string> notification; // push message the app was launched with (JSON)
    bool simulator = false;
    bool fullscreen = false;                  // the window opens fullscreen (headless: no window)
    std::optional<std::string> contentTool;   // --content-tool NAME
    std::vector<std::string> contentToolArgs; // everything after NAME
};

void setLaunchOptions(LaunchOptions options);
[[nodiscard]] const LaunchOptions& launchOptions();

// Push messages delivered while the app runs go to the one listener the push
// channel sets; without one a message is dropped (and false returned).
class NotificationListener {
public:
    virtual void notificationArrived(const nlohmann::json& message) = 0;

protected:
    ~NotificationListener() = default;
};
// Null stops listening; unsetting a listener that is no longer the one set
// leaves the newer one in place.
void setNotificationListener(NotificationListener* listener);
void unsetNotificationListener(const NotificationListener& listener);
bool deliverNotification(const nlohmann::json& message);

// One engine's launch options and notification listener (the engine owns them).
struct LaunchState {
    LaunchOptions options;
    NotificationListener* notifications = nullptr;
};

} // namespace orv
