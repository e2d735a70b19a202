/*
 * Turns raw notification JSON into messages and passes them to one listener, along with the device
 * token. setListener() hooks the channel up to the notification source and queues the registration
 * in later_; arriving messages go through deliver(). The launch message takes a separate path and
 * is parsed each time it is asked for.
 */
#include "platform/push/push.h"

#include "platform/base/trace.h"
#include "platform/store/json.h"
#include "platform/system/launch.h"

namespace orv {

// A part that is absent or of the wrong type leaves an empty alert or an empty custom object. A
// top-level "alert" wins over the one in "aps" even when it holds no usable text.
PushMessage parsePushMessage(const nlohmann::json& raw) {
    PushMessage m;
    if (!raw.is_object()) return m;
    auto text = [](const nlohmann::json& j) -> std::optional<std::string> {
        if (j.is_string()) return j.get<std::string>();
        if (j.is_object() && j.contains("body") && j["body"].is_string())
            return j["body"].get<std::string>();
        return std::nullopt;
    };
    if (raw.contains("alert")) {
        m.alert = text(raw["alert"]).value_or("");
    } else if (raw.contains("aps") && raw["aps"].is_object() && raw["aps"].contains("alert")) {
        m.alert = text(raw["aps"]["alert"]).value_or("");
    }
    for (const char* key : {"custom", "data"}) {
        // An unusable "custom" does not hide "data": {"custom": 5, "data": {"coins": 3}} gives
        // {"coins": 3}.
        if (raw.contains(key) && raw[key].is_object()) {
            m.custom = raw[key];
            break;
        }
    }
    return m;
}

std::optional<nlohmann::json> pushMessageJson(const std::string& text) {
    return decodeJsonObject(text);
}

PushChannel::PushChannel(std::optional<std::string> deviceToken, std::string deviceId)
    : token_(std::move(deviceToken)), deviceId_(std::move(deviceId)) {}

// A listener someone set since is kept.
PushChannel::~PushChannel() {
    unsetNotificationListener(*this);
}

void PushChannel::setListener(PushListener* listener) {
    listener_ = listener;
    if (!listener_) {
        // Stopped listening: messages are dropped again, as before anyone listened.
        unsetNotificationListener(*this);
        return;
    }
    setNotificationListener(this);
    if (token_ && !token_->empty()) {
        later_.post([this] {
            // The token identifies the device to the push service; the trace
            // only says that one came.
            trace().record("push", {{"type", "remoteRegistration"}});
            // Checked again because the listener or the token may have changed since this was
            // queued.
            if (listener_ && token_) listener_->pushEvent({"remoteRegistration", *token_, {}});
        });
    }
}

void PushChannel::deliver(const nlohmann::json& raw) {
    PushEvent e{"remote", "", parsePushMessage(raw)};
    trace().record("push",
                   {{"type", "remote"}, {"alert", e.message.alert}, {"custom", e.message.custom}});
    if (listener_) listener_->pushEvent(e);
}

void PushChannel::setLaunchNotification(std::optional<std::string> json) {
    launch_ = std::move(json);
}

std::optional<PushMessage> PushChannel::launchNotification() const {
    // An explicit nullopt still fills the outer optional, so it means no message and the launch
    // options are not consulted.
    const std::optional<std::string>& text = launch_ ? *launch_ : launchOptions().notification;
    if (!text) return std::nullopt;
    auto j = pushMessageJson(*text);
    if (!j) return std::nullopt;
    return parsePushMessage(*j);
}

} // namespace orv
