/*
 * Builds the registration request and judges its answer, without sending anything or keeping
 * state; the caller does the sending.
 */
#include "push/registration.h"

#include <nlohmann/json.hpp>

namespace orv {

HttpRequest registrationRequest(const PushSettings& settings, const std::string& token,
                                const std::string& deviceId) {
    std::string host = settings.apiHost;
    while (!host.empty() && host.back() == '/')
        host.pop_back();
    // The service expects these two numbers as they stand, whatever the
    // device's own time zone or kind.
    const nlohmann::json body = {{"request",
                                  {{"application", settings.appId},
                                   {"push_token", token},
                                   {"language", settings.language},
                                   {"hwid", deviceId},
                                   {"timezone", 3600},
                                   {"device_type", 1}}}};
    HttpRequest r;
    r.method = "POST";
    r.url = host + registerDevicePath;
    r.headers = {{"Content-Type", "application/json"}, {"Accept-Language", "en-US"}};
    r.body = body.dump();
    return r;
}

// Status 299 passes and 300 does not, so a redirect handed back as the answer counts as failed.
bool registrationSucceeded(const HttpResult& result) {
    return !result.isError && result.status >= 200 && result.status < 300;
}

} // namespace orv
