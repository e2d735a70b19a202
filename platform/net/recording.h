#pragma once
// The recording network for tests (see services/recording.h): requests and
// links are recorded, answers scripted.
#include "platform/net/http.h"
#include "platform/net/url.h"
#include "platform/time/frame_queue.h"

#include <functional>
#include <map>
#include <memory>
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
// A link handed on that `fails` picks is then, from a later frame, told as
// not shown (a mail link for want of a mail program, others of a browser).
class RecordingUrlOpener final : public UrlOpener {
public:
    std::function<bool(const std::string&)> canOpen = isOpenableLink;
    std::function<bool(const std::string&)> fails;
    std::vector<std::string> opened; // every link asked for, opened or not

protected:
    bool doOpen(const std::string& url) override {
        opened.push_back(url);
        const bool ok = canOpen ? canOpen(url) : false;
        if (ok && fails && fails(url)) {
            const HandOff to = url.rfind("mailto:", 0) == 0 ? HandOff::Mail : HandOff::Browser;
            later_.post([this, to] { reportHandOffFailure(to); });
        }
        return ok;
    }

private:
    FrameQueue later_;
};

} // namespace orv
