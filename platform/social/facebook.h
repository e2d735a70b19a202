#pragma once
// Facebook: login, then graph requests. Outcomes reach the listener given to
// login() as events, from a later frame:
//   {type "session", phase "login", isError}  the login's outcome
//   {type "request", isError, response}       the answer to a request
// The access token never leaves this service: it is not traced, printed or
// written anywhere.
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace orv {

class HttpService;

struct FacebookEvent {
    std::string type;  // "session" or "request"
    std::string phase; // "login" for session events
    bool isError = false;
    std::string response; // request answers: the graph's text
};
using FacebookListener = std::function<void(const FacebookEvent&)>;

class Facebook {
public:
    virtual ~Facebook() = default;
    void login(const std::string& appId, const std::vector<std::string>& permissions,
               FacebookListener listener);
    // A graph request, e.g. POST "me/feed" {message}, or POST "me/photos"
    // {message} with a picture file (sent as "source", multipart).
    void request(const std::string& path, const std::string& method,
                 const std::map<std::string, std::string>& params,
                 const std::filesystem::path& picture = {});
    // Whether a login can work on this machine at all (the desktop: only
    // with a user access token), so the game offers Facebook only where it can.
    [[nodiscard]] virtual bool canWorkHere() const = 0;

protected:
    virtual void doLogin(const std::string& appId, const std::vector<std::string>& permissions) = 0;
    virtual void doRequest(const std::string& path, const std::string& method,
                           const std::map<std::string, std::string>& params,
                           const std::filesystem::path& picture) = 0;
    // Traces the event and hands it to the listener.
    void emit(const FacebookEvent& event);

private:
    FacebookListener listener_;
};

struct FacebookSettings {
    std::string graphBase = "https://graph.facebook.com"; // tests: a loopback server
    std::string tokenVariable = "ORVINDA_FACEBOOK_TOKEN"; // the user access token
};

// The Graph API over `http` with the user's token from the environment;
// without a token every login reports an error, and it cannot work here.
std::unique_ptr<Facebook> makeGraphFacebook(HttpService& http, FacebookSettings settings = {});

// Graph paths are plain: letters, digits, "_" and "/" (no "..", no query).
[[nodiscard]] bool isGraphPath(const std::string& path);

} // namespace orv
