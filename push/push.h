#pragma once
// Push messages from the maker: the device registers with the push service
// on every token the platform reports, and a message opens a page, asks for
// the rating page and grants reveals. A message that arrives while the app
// is in use asks first; one that opened the app (launch or the two seconds
// after a return) acts at once. Start-up owns the one instance; it is never
// started on Android.
#include "platform/push/push.h"
#include "push/push_message.h"
#include "push/push_ports.h"
#include "push/registration.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace orv {

class Db;
class PropertyBag;
class HttpService;
struct Lang;
class Rating;
class UrlOpener;
struct Options;

class PushNotifications final : PushListener {
public:
    // `propertyBag` holds the sound switch; `lang` gives the alert's texts.
    PushNotifications(PushChannel& channel, HttpService& http, Db& db, PropertyBag& propertyBag,
                      const Lang& lang, PushAlerts& alerts, UrlOpener& links, Rating& rating,
                      PushTimers& timers, Options& options, PushSettings settings);
    ~PushNotifications();
    PushNotifications(const PushNotifications&) = delete;
    PushNotifications& operator=(const PushNotifications&) = delete;

    // Loading: the message the app was launched with (the channel's launch
    // notification) acts at once and keeps the suspension flag up for ten
    // seconds; then the channel is listened to.
    void load();

    // Handles one message: acts at once while the suspension flag is up,
    // otherwise asks with an alert.
    void triggerPush(const PushMessage& message);

private:
    void pushEvent(const PushEvent& event) override;
    void registerDevice(const std::string& token);
    void act(const PushActions& actions, const std::string& context);
    void forgetFiredTimers();

    PushChannel& channel_;
    HttpService& http_;
    Db& db_;
    PropertyBag& propertyBag_;
    const Lang& lang_;
    PushAlerts& alerts_;
    UrlOpener& links_;
    Rating& rating_;
    PushTimers& timers_;
    Options& options_;
    PushSettings settings_;

    TimerHandle launchFlagTimer_;
    std::vector<TimerHandle> grants_;
    // Alert answers and registration answers may come after this object is
    // gone (shutdown); they check this first.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

class Services;

// The push module as the app runs it: the engine's timers and the system
// alert behind its ports, the given services behind the rest. Loaded (the
// launch message handled, the channel listened to) on construction.
class AppPush {
public:
    AppPush(Services& services, Db& db, PropertyBag& propertyBag, const Lang& lang, Rating& rating,
            Options& options, PushSettings settings);
    [[nodiscard]] PushNotifications& notifications() { return push_; }

private:
    EngineTimers timers_;
    SystemAlerts alerts_;
    PushNotifications push_;
};

} // namespace orv
