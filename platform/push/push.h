#pragma once
// The push channel: the platform's notification events.
//   "remoteRegistration"  with the device token (the desktop delivers one,
//                         from a later frame, when ORVINDA_PUSH_TOKEN is set)
//   "remote"              a message: alert text and custom data, delivered
//                         while the app runs through deliverNotification()
//                         (platform/system/launch.h; the automation `notify`)
// and the message the app was launched with (`--notification JSON`).
//
// A message as JSON: {"alert": "text", "custom": {"url": ..., "rate": true,
// "coins": 3}}; "aps": {"alert": ...} is understood for the alert, "data" for
// the custom data.
#include <nlohmann/json.hpp>

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/system/launch.h"
#include "platform/time/frame_queue.h"

namespace orv {

struct PushMessage {
    std::string alert;
    nlohmann::json custom = nlohmann::json::object();
};

struct PushEvent {
    std::string type;    // "remoteRegistration" or "remote"
    std::string token;   // registration: the device token
    PushMessage message; // remote: the message
};
// Told of the channel's registration and of every message.
class PushListener {
public:
    virtual void pushEvent(const PushEvent& event) = 0;

protected:
    ~PushListener() = default;
};

[[nodiscard]] PushMessage parsePushMessage(const nlohmann::json& raw);
// A message as typed (`notify`, `--notification`): a JSON object, or nothing
// when the text is malformed, not an object or nested deeper than
// kMaxJsonDepth (platform/store/json.h).
[[nodiscard]] std::optional<nlohmann::json> pushMessageJson(const std::string& text);

class PushChannel final : NotificationListener {
public:
    // `deviceToken`: what the registration reports (none: no registration).
    explicit PushChannel(std::optional<std::string> deviceToken, std::string deviceId);
    ~PushChannel();
    PushChannel(const PushChannel&) = delete;
    PushChannel& operator=(const PushChannel&) = delete;

    // Starts listening: the registration follows from a later frame, and
    // messages given to deliverNotification() arrive as "remote" events.
    // Null stops listening; so does a listener that goes (it unsets itself).
    void setListener(PushListener* listener);
    // Hands one message to the listener (what deliverNotification() does).
    void deliver(const nlohmann::json& raw);

    // The message the app was launched with: set explicitly, or else taken
    // from the launch options' --notification. Malformed JSON gives none.
    void setLaunchNotification(std::optional<std::string> json);
    [[nodiscard]] std::optional<PushMessage> launchNotification() const;

    [[nodiscard]] const std::string& deviceId() const { return deviceId_; }
    void setDeviceToken(std::optional<std::string> token) { token_ = std::move(token); }

private:
    std::optional<std::string> token_;
    std::string deviceId_;
    std::optional<std::optional<std::string>> launch_; // outer: set explicitly
    void notificationArrived(const nlohmann::json& message) override { deliver(message); }

    PushListener* listener_ = nullptr;
    FrameQueue later_;
};

// The desktop's channel: token from ORVINDA_PUSH_TOKEN, and a device id made
// once and kept in the documents directory.
std::unique_ptr<PushChannel> makeDesktopPush();

} // namespace orv
