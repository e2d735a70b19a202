#pragma once
// The device registration with the push service: one JSON POST to its API
// host. The answer's body is not read.
#include "platform/net/http.h"

#include <string>

namespace orv {

struct PushSettings {
    std::string apiHost;  // scheme and host, e.g. "https://push-api.example"
    std::string appId;    // the push service's application code
    std::string language; // the system's interface language
    std::string pageUrl;  // opened by a message that names no page of its own
};

inline constexpr const char* registerDevicePath = "/json/1.3/registerDevice";

// The whole request: method, address, the two headers and the body.
[[nodiscard]] HttpRequest registrationRequest(const PushSettings& settings,
                                              const std::string& token,
                                              const std::string& deviceId);

// Registered: answered with a 2xx status. A transport failure or an error
// status is a failed registration.
[[nodiscard]] bool registrationSucceeded(const HttpResult& result);

} // namespace orv
