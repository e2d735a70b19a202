// HTTP over libcurl's multi interface, advanced by one non-blocking
// curl_multi_perform per frame.
#include "platform/base/callbacks.h"
#include "platform/base/files.h"
#include "platform/base/log.h"
#include "platform/net/desktop/curl_handles.h"
#include "platform/net/http.h"
#include "platform/time/frame_queue.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <map>
#include <optional>
#include <string>

namespace orv {

// Setting -1 afterwards makes a second call harmless; the destructor and move assignment both rely
// on that.
void curl::Fd::reset() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

namespace {
namespace fs = std::filesystem;

// Everything one request or download needs while it runs. libcurl holds raw pointers to this
// object, its body and its error buffer, so it lives behind a unique_ptr and must not be copied or
// moved once setup() has run.
struct Transfer {
    curl::Easy easy;
    curl::Slist headers;
    curl::Mime mime;
    std::string body; // must outlive the transfer (POSTFIELDS points into it)
    // Filled by onData() for requests only; a download's bytes go straight to fd.
    std::string response;
    std::size_t received = 0;
    std::size_t limit = 0;
    // onData() ends the transfer in the same way for both causes, so these two flags are what lets
    // finish() tell an oversized answer from a failed disk write.
    bool overLimit = false;
    bool writeFailed = false;
    // Downloads.
    bool isDownload = false;
    // The download is written to temp and takes the target's name only in finish(). Whoever drops
    // the transfer earlier has to unlink temp, since no destructor does it.
    fs::path target, temp;
    curl::Fd fd;
    HttpCallback done;
    char errbuf[CURL_ERROR_SIZE] = {};
    // Requests that must be answered soon: when, and whether the first byte came.
    long answerWithinMs = 0;
    std::chrono::steady_clock::time_point answerBy{};
    // Not cleared between redirect hops, so the limit covers the wait for the first answer only.
    bool answered = false;
    // Loopback-only transfers follow their redirects here, one hop at a time.
    bool post = false;
    long redirects = 0;
    // Taken once, when the object is made, so that followed() can charge every hop to the same
    // deadline.
    std::chrono::steady_clock::time_point started = std::chrono::steady_clock::now();
    std::string refused; // why a hop was not taken
};

// The first header line is the server answering.
size_t onHeader(char*, size_t size, size_t count, void* user) {
    static_cast<Transfer*>(user)->answered = true;
    return size * count;
}

// Returning fewer bytes than were offered makes libcurl end the transfer.
size_t onData(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    const size_t n = size * count;
    // Checked before anything is stored. With a limit of 10 and 8 bytes received, 2 more are
    // accepted, while 3 more are refused as a whole.
    if (t->received + n > t->limit) {
        t->overLimit = true;
        return 0; // ends the transfer with a write error
    }
    t->received += n;
    t->answered = true;
    if (!t->isDownload) {
        t->response.append(data, n);
        return n;
    }
    // write() may accept only part of the block, so the rest is offered again until all of it is
    // on its way to the file.
    size_t done = 0;
    while (done < n) {
        ssize_t w = ::write(t->fd.get(), data + done, n - done);
        if (w <= 0) {
            t->writeFailed = true;
            return 0;
        }
        done += static_cast<size_t>(w);
    }
    return n;
}

// Loopback never goes through a proxy, whatever the environment says;
// everything else honours the user's proxy settings.
std::string noProxyList() {
    std::string list = "localhost,127.0.0.1,::1";
    for (const char* var : {"NO_PROXY", "no_proxy"}) {
        const char* v = std::getenv(var);
        if (v && *v) {
            list += ",";
            list += v;
            break;
        }
    }
    return list;
}

// Every connection a loopback-only transfer makes, the first and each one a
// redirect leads to, is refused unless it goes to this machine.
curl_socket_t openLoopbackSocket(void*, curlsocktype, curl_sockaddr* address) {
    // This sees the resolved address, after any name lookup, and so backs up the check of the host
    // name in allowedHost(). CURL_SOCKET_BAD makes the connection fail.
    if (!address || !isLoopbackAddress(&address->addr, address->addrlen)) return CURL_SOCKET_BAD;
    return ::socket(address->family, address->socktype | SOCK_CLOEXEC, address->protocol);
}

// The host libcurl would connect to for `url`, read with its own URL parser;
// nothing when it cannot parse the address.
std::optional<std::string> hostOf(const curl::CurlLibrary& lib, const std::string& url) {
    CURLU* parsed = lib.url();
    if (!parsed) return std::nullopt;
    std::optional<std::string> host;
    char* part = nullptr;
    if (lib.urlSet(parsed, CURLUPART_URL, url.c_str(), 0) == CURLUE_OK &&
        lib.urlGet(parsed, CURLUPART_HOST, &part, 0) == CURLUE_OK && part)
        host = part;
    // The text belongs to libcurl and was copied into host above, so it goes back through
    // libcurl's own free function. Both releases run whether or not parsing succeeded.
    if (part) lib.free(part);
    lib.urlCleanup(parsed);
    return host;
}

constexpr const char* kLoopbackOnly =
    "only this machine is reached here (localhost, 127.x.x.x, [::1])";

// Runs transfers without threads: the start methods validate and queue, and poll() advances
// libcurl, collects outcomes and calls back. An outcome is never reported from inside a start
// method; early failures wait in failed_ for the next poll(). In loopback mode libcurl's own
// redirect handling is off, and followed() checks and starts each hop.
class CurlHttp final : public HttpService {
public:
    explicit CurlHttp(bool loopbackOnly) : noProxy_(noProxyList()), loopbackOnly_(loopbackOnly) {}
    ~CurlHttp() override {
        for (auto& [easy, t] : transfers_) {
            // A handle has to leave the multi handle before it is cleaned up, which clear() does
            // below. Callbacks of transfers still running are dropped without being called.
            lib_->multiRemoveHandle(multi_.get(), easy);
            if (t->isDownload && !t->temp.empty()) ::unlink(t->temp.c_str());
        }
        transfers_.clear();
    }

    void poll() override {
        std::vector<std::pair<HttpCallback, HttpResult>> ended;
        // Swapping empties failed_, so a failure queued by a callback below waits for the next
        // poll instead of growing the list being walked.
        ended.swap(failed_);
        if (!transfers_.empty()) {
            // Runs first, so a request past its answer time is ended before libcurl is advanced
            // again.
            endUnanswered(ended);
            int running = 0;
            lib_->multiPerform(multi_.get(), &running);
            int left = 0;
            while (CURLMsg* msg = lib_->multiInfoRead(multi_.get(), &left)) {
                if (msg->msg != CURLMSG_DONE) continue;
                // The handle and the result are copied out because the message is no longer valid
                // once the handle is removed.
                CURL* easy = msg->easy_handle;
                CURLcode code = msg->data.result;
                lib_->multiRemoveHandle(multi_.get(), easy);
                auto it = transfers_.find(easy);
                if (it == transfers_.end()) continue;
                // When a hop was started, the handle is back in the multi handle and its entry
                // stays in transfers_ under the same key, so nothing is reported yet.
                if (loopbackOnly_ && code == CURLE_OK && followed(*it->second)) continue;
                std::unique_ptr<Transfer> t = std::move(it->second);
                transfers_.erase(it);
                // finish() closes and renames a download before the callback runs, so the callback
                // finds the file in place.
                HttpResult r = finish(*t, code);
                ended.emplace_back(std::move(t->done), std::move(r));
            }
        }
        // Callbacks last: they may start new transfers.
        for (auto& entry :
             ended) // (a structured binding cannot be captured before C++20 in clang 14)
            if (entry.first) runGuarded("http", [&entry] { entry.first(entry.second); });
    }

    // Failures not yet reported count too, so a caller that polls until this is 0 misses no
    // callback.
    std::size_t pending() const override { return transfers_.size() + failed_.size(); }
    void waitForActivity(int maxMs) override {
        // A queued failure needs a poll at once, so there is no waiting then. A running transfer
        // also implies that lib_ and multi_ are set.
        if (transfers_.empty() || !failed_.empty() || maxMs <= 0) return;
        int fds = 0;
        lib_->multiWait(multi_.get(), nullptr, 0, maxMs, &fds);
    }
    // Sizes and timeouts are taken over when a transfer starts, so running ones keep theirs. The
    // redirect count and the deadline in followed() are the exception: they are read afresh at
    // every hop.
    void setLimits(const HttpLimits& limits) override { limits_ = limits; }
    HttpLimits limits() const override { return limits_; }

protected:
    void startRequest(int, HttpRequest req, HttpCallback done) override {
        auto t = std::make_unique<Transfer>();
        t->done = std::move(done);
        t->limit = limits_.maxResponseBytes;
        // Has to be set before setup(), which also uses it to cap the connect timeout: 10000 ms to
        // connect and 2000 ms to answer give 2000 ms for both.
        if (req.answerWithinMs > 0) {
            t->answerWithinMs = req.answerWithinMs;
            t->answerBy =
                std::chrono::steady_clock::now() + std::chrono::milliseconds(req.answerWithinMs);
        }
        if (req.method != "GET" && req.method != "POST")
            return fail(*t, "unsupported method " + req.method);
        if (!isHttpUrl(req.url)) return fail(*t, "only http and https addresses are fetched");
        // ready() must come before allowedHost(), which parses the address through lib_.
        if (!ready()) return fail(*t, kNoLibrary);
        if (!allowedHost(req.url)) return fail(*t, kLoopbackOnly);
        if (!setup(*t, req.url)) return fail(*t, "transfer could not be set up");
        t->post = req.method == "POST";
        CURL* e = t->easy.get();
        for (const auto& h : req.headers) {
            // A line break in a name or value would start another header line, and a colon in the
            // name would move the boundary between name and value.
            if (h.name.find_first_of(":\r\n") != std::string::npos ||
                h.value.find_first_of("\r\n") != std::string::npos)
                return fail(*t, "bad header " + h.name);
            curl_slist* grown =
                lib_->slistAppend(t->headers.get(), (h.name + ": " + h.value).c_str());
            if (!grown) return fail(*t, "out of memory");
            // Appending to an existing list returns the same head. The old pointer is released
            // first because reset() would otherwise free the list it is about to own. When the
            // append fails, the old list still belongs to headers.
            t->headers.release();
            t->headers.reset(grown);
        }
        constexpr const char* kSetupFailed = "transfer could not be set up";
        if (t->headers && !option(e, CURLOPT_HTTPHEADER, t->headers.get()))
            return fail(*t, kSetupFailed);
        if (req.method == "POST") {
            // A form takes precedence: when it has parts, req.body is not sent.
            if (!req.form.empty()) {
                if (!buildForm(*t, req.form)) return fail(*t, "a form file cannot be read");
                if (!option(e, CURLOPT_MIMEPOST, t->mime.get())) return fail(*t, kSetupFailed);
            } else {
                // libcurl keeps the pointer and does not copy the bytes, so the body moves into
                // the transfer before its address is taken. The explicit size lets it contain zero
                // bytes.
                t->body = std::move(req.body);
                if (!option(e, CURLOPT_POST, 1L) ||
                    !option(e, CURLOPT_POSTFIELDS, static_cast<const char*>(t->body.data())) ||
                    !option(e, CURLOPT_POSTFIELDSIZE_LARGE,
                            static_cast<curl_off_t>(t->body.size())))
                    return fail(*t, kSetupFailed);
            }
        }
        add(std::move(t));
    }

    void startDownload(int, const std::string& url, const fs::path& target,
                       HttpCallback done) override {
        auto t = std::make_unique<Transfer>();
        t->done = std::move(done);
        t->isDownload = true;
        t->target = target;
        t->limit = limits_.maxDownloadBytes;
        if (target.empty()) return fail(*t, "not a plain file name");
        if (!isHttpUrl(url)) return fail(*t, "only http and https addresses are fetched");
        if (!ready()) return fail(*t, kNoLibrary);
        if (!allowedHost(url)) return fail(*t, kLoopbackOnly);
        // Created only after the checks that need no file, so a refused address leaves nothing on
        // disk. answerWithinMs stays 0 for downloads, which keeps endUnanswered() away from them
        // and their temporary files.
        TempFile temp = createTempSibling(target, ".part");
        if (temp.fd < 0) return fail(*t, "cannot write beside " + target.string());
        // From here the transfer closes the descriptor, but the file itself still has to be
        // unlinked by hand on failure.
        t->fd = curl::Fd(temp.fd);
        t->temp = std::move(temp.path);
        if (!setup(*t, url)) {
            ::unlink(t->temp.c_str());
            return fail(*t, "transfer could not be set up");
        }
        add(std::move(t));
    }

private:
    static constexpr const char* kNoLibrary = "the network library cannot be loaded";

    // The library and the multi handle come with the first transfer.
    bool ready() {
        // A multi handle exists only if the library was loaded, so a non-null multi_ guarantees a
        // usable lib_.
        if (multi_) return true;
        lib_ = curl::curlLibrary();
        if (lib_) multi_.reset(lib_->multiInit());
        return multi_ != nullptr;
    }

    // A loopback-only transfer names only hosts that need no resolver: the
    // check comes before libcurl is handed the address, so no name it would
    // look up (the first address's or a redirect's) ever reaches the system's
    // resolver.
    bool allowedHost(const std::string& url) const {
        if (!loopbackOnly_) return true;
        const auto host = hostOf(*lib_, url);
        // An address that cannot be parsed has no host and is refused.
        return host && isLoopbackHost(*host);
    }

    // A loopback-only transfer that ended on a redirect: the next hop is
    // started on the same handle when its host is allowed, as libcurl itself
    // would follow it (301, 302 and 303 turn a POST into a GET). False when
    // the transfer ends here; a refused hop is reported by finish().
    bool followed(Transfer& t) {
        // Expects the handle to be out of the multi handle already, as poll() leaves it, because
        // its options are changed and it is added again below.
        long status = 0;
        char* location = nullptr;
        CURL* e = t.easy.get();
        lib_->easyGetinfo(e, CURLINFO_RESPONSE_CODE, &status);
        if (lib_->easyGetinfo(e, CURLINFO_REDIRECT_URL, &location) != CURLE_OK || !location)
            return false;
        if (status != 301 && status != 302 && status != 303 && status != 307 && status != 308)
            return false;
        // Copied because the text belongs to the handle, which is about to be given a new address.
        const std::string next = location;
        // With a maximum of 3, the hops at counts 0, 1 and 2 are taken and the fourth redirect is
        // refused.
        if (t.redirects >= limits_.maxRedirects) {
            t.refused = "Maximum (" + std::to_string(limits_.maxRedirects) + ") redirects followed";
            return false;
        }
        if (!isHttpUrl(next) || !allowedHost(next)) {
            t.refused = std::string("redirect refused: ") + kLoopbackOnly;
            return false;
        }
        ++t.redirects;
        // What the redirect's own body brought is not the answer.
        t.response.clear();
        // The size limit applies to each hop's body separately.
        t.received = 0;
        // Truncating alone would leave the write position at the old end, and the next body would
        // start after a gap of zero bytes.
        if (t.isDownload &&
            (::ftruncate(t.fd.get(), 0) != 0 || ::lseek(t.fd.get(), 0, SEEK_SET) != 0)) {
            t.refused = "cannot write the download";
            return false;
        }
        // The hops share the transfer's one deadline.
        const long deadline = t.isDownload ? limits_.downloadDeadlineMs : limits_.requestDeadlineMs;
        const auto spent = std::chrono::duration_cast<std::chrono::milliseconds>(
                               std::chrono::steady_clock::now() - t.started)
                               .count();
        // Also keeps the remaining time above zero, since libcurl reads a timeout of 0 as no
        // timeout. With a deadline of 30000 ms and 12000 spent, the next hop gets 18000.
        if (spent >= deadline) {
            t.refused = "timed out after " + std::to_string(deadline) + " ms";
            return false;
        }
        bool ok = option(e, CURLOPT_URL, next.c_str()) &&
                  option(e, CURLOPT_TIMEOUT_MS, static_cast<long>(deadline - spent));
        // 307 and 308 repeat the POST with its body, which the transfer still owns. After a switch
        // to GET the flag is cleared, so later hops stay GET.
        if (t.post && status != 307 && status != 308) {
            ok = ok && option(e, CURLOPT_HTTPGET, 1L);
            t.post = false;
        }
        if (!ok || lib_->multiAddHandle(multi_.get(), e) != CURLM_OK) {
            t.refused = "transfer could not be set up";
            return false;
        }
        return true;
    }

    // Every option is checked: a library that ignored one (an older libcurl
    // without the protocol list) must not run the transfer without it.
    bool setup(Transfer& t, const std::string& url) {
        // The form, the headers and the body options all attach to this handle, so setup() has to
        // come before them.
        t.easy.reset(lib_->easyInit());
        CURL* e = t.easy.get();
        if (!e) return false;
        bool ok = true;
        // After the first refused option the remaining ones are skipped. The libcurl size option
        // works from the announced length, while onData() counts the bytes that really arrive,
        // which covers answers that announce none.
        auto set = [&](CURLoption o, auto value) { ok = ok && option(e, o, value); };
        set(CURLOPT_URL, url.c_str());
        set(CURLOPT_PROTOCOLS_STR, "http,https");
        set(CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
        set(CURLOPT_FOLLOWLOCATION, loopbackOnly_ ? 0L : 1L);
        set(CURLOPT_MAXREDIRS, limits_.maxRedirects);
        set(CURLOPT_CONNECTTIMEOUT_MS, t.answerWithinMs > 0
                                           ? std::min(limits_.connectTimeoutMs, t.answerWithinMs)
                                           : limits_.connectTimeoutMs);
        set(CURLOPT_TIMEOUT_MS,
            t.isDownload ? limits_.downloadDeadlineMs : limits_.requestDeadlineMs);
        set(CURLOPT_LOW_SPEED_LIMIT, 1L);
        set(CURLOPT_LOW_SPEED_TIME, limits_.stallSeconds);
        set(CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(t.limit));
        set(CURLOPT_SSL_VERIFYPEER, 1L);
        set(CURLOPT_SSL_VERIFYHOST, 2L);
        set(CURLOPT_NOSIGNAL, 1L);
        set(CURLOPT_NOPROXY, noProxy_.c_str());
        set(CURLOPT_USERAGENT, "Orvinda/1.0");
        set(CURLOPT_WRITEFUNCTION, onData);
        set(CURLOPT_WRITEDATA, static_cast<void*>(&t));
        set(CURLOPT_HEADERFUNCTION, onHeader);
        set(CURLOPT_HEADERDATA, static_cast<void*>(&t));
        set(CURLOPT_ERRORBUFFER, static_cast<char*>(t.errbuf));
        set(CURLOPT_PRIVATE, static_cast<void*>(&t));
        if (loopbackOnly_) {
            set(CURLOPT_OPENSOCKETFUNCTION, openLoopbackSocket);
            set(CURLOPT_PROXY, ""); // a proxy is not loopback either
        }
        return ok;
    }

    // The value passes through a C variadic call that converts nothing, so its type must be
    // exactly what the option expects. This is why callers write 1L and cast to curl_off_t or
    // void*.
    template <class T> bool option(CURL* e, CURLoption o, T value) {
        if (lib_->easySetopt(e, o, value) == CURLE_OK) return true;
        logLine("http: libcurl refused option " + std::to_string(static_cast<int>(o)));
        return false;
    }

    bool buildForm(Transfer& t, const std::vector<FormPart>& parts) {
        t.mime.reset(lib_->mimeInit(t.easy.get()));
        for (const auto& p : parts) {
            curl_mimepart* part = lib_->mimeAddpart(t.mime.get());
            lib_->mimeName(part, p.name.c_str());
            // A part without a file name is a plain value, and its contentType is not used. The
            // explicit size allows zero bytes in the value.
            if (p.file.empty()) {
                lib_->mimeData(part, p.value.data(), p.value.size());
                continue;
            }
            // Fails when the file cannot be read, which startRequest() reports before anything is
            // sent.
            if (lib_->mimeFiledata(part, p.file.c_str()) != CURLE_OK) return false;
            if (!p.contentType.empty()) lib_->mimeType(part, p.contentType.c_str());
        }
        return true;
    }

    void add(std::unique_ptr<Transfer> t) {
        hook_.arm([this] { poll(); });
        // Taken before t is moved into the map. It is also the key, because libcurl names finished
        // transfers by this handle.
        CURL* e = t->easy.get();
        if (lib_->multiAddHandle(multi_.get(), e) != CURLM_OK) {
            // The last point at which a transfer that never ran can leave a temporary file behind;
            // fail() does not remove it.
            if (!t->temp.empty()) ::unlink(t->temp.c_str());
            return fail(*t, "transfer could not be started");
        }
        transfers_.emplace(e, std::move(t));
    }

    // Requests whose server took the connection and has not answered in
    // time end as failures, so the caller can go on without them.
    void endUnanswered(std::vector<std::pair<HttpCallback, HttpResult>>& ended) {
        const auto now = std::chrono::steady_clock::now();
        for (auto it = transfers_.begin(); it != transfers_.end();) {
            Transfer& t = *it->second;
            // A request started at 0 with 2000 ms is still waiting at 1999 and is ended at 2000,
            // unless a header or data came first.
            if (t.answerWithinMs <= 0 || t.answered || now < t.answerBy) {
                ++it;
                continue;
            }
            // Must precede the erase below, which frees the handle. erase() then returns the next
            // entry, so the loop goes on without touching the removed one.
            lib_->multiRemoveHandle(multi_.get(), it->first);
            HttpResult r;
            r.isError = true;
            r.errorMessage = "no answer within " + std::to_string(t.answerWithinMs) + " ms";
            logLine("http: " + r.errorMessage);
            ended.emplace_back(std::move(t.done), std::move(r));
            it = transfers_.erase(it);
        }
    }

    // A failure found before any transfer started: reported from the next
    // poll like every other outcome.
    void fail(Transfer& t, const std::string& why) {
        // Arms the hook here as well, because with no transfer running nothing else would bring
        // about the poll that reports this.
        hook_.arm([this] { poll(); });
        HttpResult r;
        r.isError = true;
        r.errorMessage = why;
        r.file = t.target;
        logLine("http: " + why);
        failed_.emplace_back(std::move(t.done), std::move(r));
    }

    HttpResult finish(Transfer& t, CURLcode code) {
        HttpResult r;
        r.file = t.target;
        long status = 0;
        lib_->easyGetinfo(t.easy.get(), CURLINFO_RESPONSE_CODE, &status);
        r.status = status;
        // A refused hop comes first because its last transfer ended with CURLE_OK and would
        // otherwise pass as a success.
        if (!t.refused.empty()) {
            r.isError = true;
            r.errorMessage = t.refused;
        } else if (code != CURLE_OK) {
            r.isError = true;
            if (t.overLimit || code == CURLE_FILESIZE_EXCEEDED)
                r.errorMessage = "response larger than " + std::to_string(t.limit) + " bytes";
            else if (t.writeFailed)
                r.errorMessage = "cannot write the download";
            else
                r.errorMessage = t.errbuf[0] ? t.errbuf : lib_->easyStrerror(code);
        } else if (!t.isDownload) {
            r.response = std::move(t.response);
        }
        if (t.isDownload) {
            // Only a 2xx answer may replace the target. A 404 page is thrown away with the
            // temporary file, and the old target stays as it was.
            bool keep = !r.isError && status >= 200 && status < 300;
            if (keep && ::fsync(t.fd.get()) != 0) keep = false;
            if (::close(t.fd.release()) != 0) keep = false;
            if (keep && !replaceFileAtomic(t.temp, t.target)) {
                r.isError = true;
                r.errorMessage = "cannot replace " + t.target.string();
                keep = false;
            }
            // After a successful replace the temporary name no longer exists, so only the other
            // outcomes unlink it.
            if (!keep) ::unlink(t.temp.c_str());
        }
        if (r.isError) logLine("http: " + r.errorMessage);
        return r;
    }

    // Null until ready() succeeds; the code that uses it runs after that or only when transfers_
    // has entries.
    const curl::CurlLibrary* lib_ = nullptr;
    curl::Multi multi_;
    // Exactly the transfers now in the multi handle, except while poll() is handling one that has
    // ended.
    std::map<CURL*, std::unique_ptr<Transfer>> transfers_;
    std::vector<std::pair<HttpCallback, HttpResult>> failed_;
    HttpLimits limits_;
    std::string noProxy_;
    bool loopbackOnly_ = false;
    FrameHookSlot hook_;
};

} // namespace

// Here libcurl follows redirects itself and the user's proxy settings apply.
std::unique_ptr<HttpService> makeNetworkHttpService() {
    return std::make_unique<CurlHttp>(false);
}
// Here each hop is checked twice, by host name before libcurl gets the address and by socket
// address when it connects.
std::unique_ptr<HttpService> makeLoopbackHttpService() {
    return std::make_unique<CurlHttp>(true);
}

} // namespace orv
