/*
 * Stands in for the network in tests: a transfer is noted, then answered from a script, passed to
 * a loopback transport or failed as offline, in that order of preference. Scripted and offline
 * outcomes wait in later_ until poll() flushes them, while forwarded ones finish inside network_,
 * so pending() adds the two. request() and download() have already wrapped the callback for
 * tracing, which is why forwarding uses the untraced calls.
 */
#include "platform/base/files.h"
#include "platform/net/recording.h"

namespace orv {
namespace {

bool isLoopback(const std::string& url) {
    if (!isHttpUrl(url)) return false;
    std::string host = url.substr(url.find("://") + 3);
    // The path is cut off first, so an '@' in it is not taken for a user part:
    // "u@localhost:8080/x" becomes "u@localhost:8080", then "localhost:8080", then "localhost".
    host = host.substr(0, host.find_first_of("/?#"));
    if (auto at = host.rfind('@'); at != std::string::npos) host = host.substr(at + 1);
    // Tested before the cut at ':', which would leave only "[" of a bracketed address.
    if (host.rfind("[::1]", 0) == 0) return true;
    host = host.substr(0, host.find(':'));
    return host == "127.0.0.1" || host == "localhost";
}

} // namespace

// The real transport serves loopback only, so no redirect or name can take
// a test out of the machine.
RecordingHttp::RecordingHttp() : network_(makeLoopbackHttpService()) {}
RecordingHttp::~RecordingHttp() = default;

void RecordingHttp::answer(const std::string& urlPrefix, long status, std::string body) {
    HttpResult r;
    r.status = status;
    r.response = std::move(body);
    rules_[urlPrefix] = std::move(r);
}

void RecordingHttp::answerError(const std::string& urlPrefix, std::string why) {
    HttpResult r;
    r.isError = true;
    r.errorMessage = std::move(why);
    rules_[urlPrefix] = std::move(r);
}

const HttpResult* RecordingHttp::match(const std::string& url) const {
    const HttpResult* best = nullptr;
    std::size_t bestLength = 0;
    for (const auto& [prefix, result] : rules_) {
        // Without the !best test an empty prefix, of length 0, could never match.
        if (url.rfind(prefix, 0) == 0 && (!best || prefix.size() > bestLength)) {
            best = &result;
            bestLength = prefix.size();
        }
    }
    return best;
}

void RecordingHttp::poll() {
    later_.flush();
    network_->poll();
}

std::size_t RecordingHttp::pending() const {
    return queued_ + network_->pending();
}
void RecordingHttp::waitForActivity(int maxMs) {
    // A queued outcome is ready for the next poll(), so waiting on the network would only delay
    // it.
    if (queued_ == 0) network_->waitForActivity(maxMs);
}
void RecordingHttp::setLimits(const HttpLimits& limits) {
    network_->setLimits(limits);
}
HttpLimits RecordingHttp::limits() const {
    return network_->limits();
}

void RecordingHttp::startRequest(int, HttpRequest request, HttpCallback done) {
    requests.push_back(request);
    HttpResult r;
    if (const HttpResult* scripted = match(request.url)) {
        r = *scripted;
    } else if (isLoopback(request.url)) {
        network_->requestUntraced(std::move(request), std::move(done));
        return;
    } else {
        r.isError = true;
        r.errorMessage = "no network in tests: " + request.url;
    }
    ++queued_;
    later_.post([this, r, done = std::move(done)] {
        // Counted off before the callback runs, so pending() called from inside it no longer
        // includes this transfer.
        --queued_;
        if (done) done(r);
    });
}

void RecordingHttp::startDownload(int, const std::string& url, const std::filesystem::path& target,
                                  HttpCallback done) {
    downloads.push_back({url, target});
    HttpResult r;
    r.file = target;
    if (target.empty()) {
        r.isError = true;
        r.errorMessage = "not a plain file name";
    } else if (const HttpResult* scripted = match(url)) {
        r = *scripted;
        // Copying the script overwrote the target set above.
        r.file = target;
        if (!r.isError && r.status >= 200 && r.status < 300 &&
            !writeFileAtomic(target, r.response)) {
            r.isError = true;
            r.errorMessage = "cannot write " + target.string();
        }
        // Cleared only after the write has used it; a scripted download reports no body, whatever
        // the status.
        r.response.clear();
    } else if (isLoopback(url)) {
        network_->downloadUntraced(url, target, std::move(done));
        return;
    } else {
        r.isError = true;
        r.errorMessage = "no network in tests: " + url;
    }
    ++queued_;
    later_.post([this, r, done = std::move(done)] {
        --queued_;
        if (done) done(r);
    });
}

} // namespace orv
