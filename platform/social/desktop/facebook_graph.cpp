// Facebook on the desktop: the Graph API over HTTPS with a user access token
// the player puts in the environment. The token travels only in the
// Authorization header, never in an address, so no trace line carries it.
#include "platform/base/log.h"
#include "platform/net/http.h"
#include "platform/net/url.h"
#include "platform/social/facebook.h"
#include "platform/time/frame_queue.h"

#include <cstdlib>

namespace orv {
namespace {

// A login reads the token and proves it with a small request; loggedIn_ becomes true only on a 2xx
// answer, and doRequest() refuses to send anything before that. Each path ends in one emitted
// event, for a refusal as well as for an answer.
class GraphFacebook final : public Facebook {
public:
    GraphFacebook(HttpService& http, FacebookSettings settings)
        : http_(http), settings_(std::move(settings)) {
        // Paths are joined with their own "/", so trailing ones are cut to avoid doubling it.
        while (!settings_.graphBase.empty() && settings_.graphBase.back() == '/')
            settings_.graphBase.pop_back();
    }

    bool canWorkHere() const override {
        const char* env = std::getenv(settings_.tokenVariable.c_str());
        // Says only that a token is present; doLogin() finds out whether it works.
        return env && *env;
    }

protected:
    void doLogin(const std::string&, const std::vector<std::string>&) override {
        // A repeated login withdraws the earlier one, so requests are refused until the new token
        // is proved.
        loggedIn_ = false;
        const char* env = std::getenv(settings_.tokenVariable.c_str());
        token_ = env ? env : "";
        if (token_.empty()) {
            logLine("facebook: no access token in " + settings_.tokenVariable);
            // Posted rather than emitted here, so the listener is not called from inside the login
            // call.
            later_.post([this] { emit({"session", "login", true, "no access token"}); });
            return;
        }
        // Proves the token before reporting the login.
        HttpRequest req;
        req.url = settings_.graphBase + "/me?fields=id";
        req.headers = {{"Authorization", "Bearer " + token_}};
        std::weak_ptr<bool> alive = alive_;
        http_.request(std::move(req), [this, alive](const HttpResult& r) {
            // The HTTP service is torn down after this object, so an answer may find it gone; this
            // must come before any use of a member.
            if (alive.expired()) return;
            // The status is checked too, so an answer such as 401 counts as a failed login.
            const bool ok = !r.isError && r.status >= 200 && r.status < 300;
            loggedIn_ = ok;
            emit({"session", "login", !ok, ""});
        });
    }

    void doRequest(const std::string& path, const std::string& method,
                   const std::map<std::string, std::string>& params,
                   const std::filesystem::path& picture) override {
        // For requests refused before anything is sent: the reason is logged, then emitted later
        // as a failed request.
        auto failLater = [this](std::string why) {
            logLine("facebook: " + why);
            later_.post([this, why] { emit({"request", "", true, why}); });
        };
        if (!loggedIn_) return failLater("not logged in");
        // The path goes into the address unescaped, so it has to pass this check first.
        if (!isGraphPath(path)) return failLater("not a graph path");
        if (method != "POST" && method != "GET") return failLater("unsupported method");
        HttpRequest req;
        req.method = method;
        req.url = settings_.graphBase + "/" + path;
        req.headers = {{"Authorization", "Bearer " + token_}};
        std::string query;
        // Builds "a=1&b=2" in key order; the same string serves as a GET query or as a form body.
        for (const auto& [k, v] : params) {
            if (!query.empty()) query += "&";
            query += urlEncode(k) + "=" + urlEncode(v);
        }
        if (method == "GET") {
            if (!query.empty()) req.url += "?" + query;
        } else if (!picture.empty()) {
            // With a picture, each parameter becomes a form part with its raw value, since the
            // escaping above is for the query form only.
            for (const auto& [k, v] : params) {
                FormPart p;
                p.name = k;
                p.value = v;
                req.form.push_back(std::move(p));
            }
            FormPart source;
            source.name = "source";
            source.file = picture;
            source.contentType = picture.extension() == ".png" ? "image/png" : "image/jpeg";
            req.form.push_back(std::move(source));
        } else {
            req.headers.push_back({"Content-Type", "application/x-www-form-urlencoded"});
            req.body = query;
        }
        std::weak_ptr<bool> alive = alive_;
        http_.request(std::move(req), [this, alive](const HttpResult& r) {
            if (alive.expired()) return;
            // A graph error (4xx/5xx with its error object) is a failed post.
            const bool ok = !r.isError && r.status >= 200 && r.status < 300;
            // The response is passed on for failures too, so the listener can read the error
            // object.
            emit({"request", "", !ok, r.response});
        });
    }

private:
    HttpService& http_;
    FacebookSettings settings_;
    std::string token_;
    bool loggedIn_ = false;
    FrameQueue later_;
    // Its value is never read: callbacks hold weak pointers to it, which expire with this object.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

} // namespace

std::unique_ptr<Facebook> makeGraphFacebook(HttpService& http, FacebookSettings settings) {
    return std::make_unique<GraphFacebook>(http, std::move(settings));
}

} // namespace orv
