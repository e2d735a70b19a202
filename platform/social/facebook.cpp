/*
 * Public entry points that trace a call and then pass it to the subclass's doLogin or doRequest.
 * Outcomes come back through emit, which traces them and calls the one listener stored by the
 * latest login.
 */
#include "platform/social/facebook.h"

#include "platform/base/trace.h"

namespace orv {

void Facebook::login(const std::string& appId, const std::vector<std::string>& permissions,
                     FacebookListener listener) {
    // Stored before doLogin runs, so even an immediate outcome finds it; a later login replaces it
    // for pending requests too.
    listener_ = std::move(listener);
    trace().record("facebook",
                   {{"action", "login"}, {"appId", appId}, {"permissions", permissions}});
    doLogin(appId, permissions);
}

void Facebook::request(const std::string& path, const std::string& method,
                       const std::map<std::string, std::string>& params,
                       const std::filesystem::path& picture) {
    nlohmann::json fields = {
        {"action", "request"}, {"path", path}, {"method", method}, {"params", params}};
    // Only the file name is traced, not its directory.
    if (!picture.empty()) fields["picture"] = picture.filename().string();
    trace().record("facebook", std::move(fields));
    doRequest(path, method, params, picture);
}

void Facebook::emit(const FacebookEvent& event) {
    nlohmann::json fields = {{"action", "event"}, {"type", event.type}, {"isError", event.isError}};
    if (!event.phase.empty()) fields["phase"] = event.phase;
    // The response text is left out of the trace.
    trace().record("facebook", std::move(fields));
    // A copy: the listener may log in again and so replace itself.
    FacebookListener l = listener_;
    if (l) l(event);
}

bool isGraphPath(const std::string& path) {
    // "me/feed" passes; "", "/me", "a/../b" and "me?x=1" fail, while a single dot is allowed.
    if (path.empty() || path.front() == '/' || path.find("..") != std::string::npos) return false;
    for (unsigned char c : path) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                        (c >= '0' && c <= '9') || c == '_' || c == '/' || c == '.';
        if (!ok) return false;
    }
    return true;
}

} // namespace orv
