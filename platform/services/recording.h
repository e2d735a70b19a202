#pragma once
// Recording services for tests: every call is recorded (and traced like the
// desktop's), and each outcome can be scripted. Outcomes arrive from a later
// frame, as on a phone. Reach them with services().recorders() after
// useRecordingServices().
#include "platform/services/services.h"
#include "platform/time/frame_queue.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace orv {

// HTTP: scripted answers by address prefix (the longest match wins);
// unscripted requests to 127.0.0.1 / localhost go to the real transport
// (a test's own server); anything else fails as if offline, so no test ever
// reaches the outside world.
class RecordingHttp final : public HttpService {
public:
    RecordingHttp();
    ~RecordingHttp() override;
    void answer(const std::string& urlPrefix, long status, std::string body);
    void answerError(const std::string& urlPrefix, std::string why = "scripted failure");
    void clearAnswers() { rules_.clear(); }

    struct Download {
        std::string url;
        std::filesystem::path target;
    };
    std::vector<HttpRequest> requests;
    std::vector<Download> downloads;

    void poll() override;
    std::size_t pending() const override;
    void waitForActivity(int maxMs) override;
    void setLimits(const HttpLimits& limits) override;
    HttpLimits limits() const override;

protected:
    void startRequest(int id, HttpRequest request, HttpCallback done) override;
    void startDownload(int id, const std::string& url, const std::filesystem::path& target,
                       HttpCallback done) override;

private:
    const HttpResult* match(const std::string& url) const;
    std::map<std::string, HttpResult> rules_;
    std::unique_ptr<HttpService> network_;
    FrameQueue later_;
    std::size_t queued_ = 0;
};

// Links: recorded; opened when `canOpen` says so (by default the desktop's
// rule: http, https, mailto).
class RecordingUrlOpener final : public UrlOpener {
public:
    std::function<bool(const std::string&)> canOpen = isOpenableLink;
    std::vector<std::string> opened; // every link asked for, opened or not

protected:
    bool doOpen(const std::string& url) override;
};

struct ComposerScript {
    bool available = true;                       // false: "cannot open"
    std::optional<std::string> outcome = "sent"; // "sent", "cancelled", or none: stays open
};

class RecordingComposers final : public Composers {
public:
    ComposerScript mail, twitter, sms;
    bool ratingAvailable = false;

    std::vector<MailMessage> mails;
    std::vector<TweetMessage> tweets;
    std::vector<SmsMessage> smses;
    std::vector<std::string> ratings;

    // Closes the open composer of a service ("mail", "twitter", "sms") with
    // an action, for outcomes left open by the script. False if none is open.
    bool finish(const std::string& service, const std::string& action);

protected:
    bool doMail(const MailMessage& m, ComposerListener l) override;
    bool doTwitter(const TweetMessage& t, ComposerListener l) override;
    bool doSms(const SmsMessage& s, ComposerListener l) override;
    bool doRatingPopup(const std::string& storeId) override;

private:
    bool open(const ComposerScript& script, const std::string& service, ComposerListener l);
    std::map<std::string, ComposerListener> open_;
    FrameQueue later_;
};

class RecordingFacebook final : public Facebook {
public:
    bool loginFails = false;
    bool requestFails = false;
    std::string response = R"({"id":"1234567890"})";

    struct Login {
        std::string appId;
        std::vector<std::string> permissions;
    };
    struct Request {
        std::string path, method;
        std::map<std::string, std::string> params;
        std::filesystem::path picture;
    };
    std::vector<Login> logins;
    std::vector<Request> requests;

protected:
    void doLogin(const std::string& appId, const std::vector<std::string>& permissions) override;
    void doRequest(const std::string& path, const std::string& method,
                   const std::map<std::string, std::string>& params,
                   const std::filesystem::path& picture) override;

private:
    FrameQueue later_;
};

class RecordingAdverts final : public Adverts {
public:
    bool available = false; // an advert has been received
    std::vector<std::pair<std::string, std::string>> starts;
    int fullScreenShown = 0, popupsShown = 0;
    bool hasAdvert() const override { return available; }

protected:
    void doStart(const std::string& iosId, const std::string& androidId) override;
    bool doShowFullScreen() override;
    bool doShowPopup() override;
};

class RecordingAnalytics final : public AnalyticsService {
public:
    std::optional<std::string> key;
    std::vector<std::string> events;
    void start(const std::string& k) override { key = k; }
    void logEvent(const std::string& name) override { events.push_back(name); }
};

class RecordingPreferences final : public SystemPreferences {
public:
    std::optional<std::string> systemLanguage; // none: the system reports none
    std::optional<std::string> language() const override { return systemLanguage; }
};

// The typed handles of the recording services (owned by the registry).
struct Recorders {
    RecordingHttp* http = nullptr;
    RecordingUrlOpener* links = nullptr;
    RecordingComposers* composers = nullptr;
    RecordingFacebook* facebook = nullptr;
    PushChannel* push = nullptr; // setDeviceToken() scripts the registration
    RecordingAdverts* adverts = nullptr;
    RecordingAnalytics* analytics = nullptr;
    RecordingPreferences* preferences = nullptr;
};

// The recorders of the current services; aborts the test when the desktop
// services are installed.
Recorders& recorders();

} // namespace orv
