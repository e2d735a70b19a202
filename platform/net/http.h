#pragma once
// HTTP requests and file downloads. Transfers advance once per frame (from a
// frame hook), and every completion callback runs on the event thread from
// that frame: no extra threads, no frame ever waits on the network.
//
// Only a transport failure (refused, timed out, stalled, cut off, too large,
// a forbidden scheme or redirect) is an error. An answered 404 or 500 is an
// answer: isError false, its status and its body as it came.
#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace orv {

struct HttpHeader {
    std::string name, value;
};

// One part of a multipart/form-data body: a text field, or a file when
// `file` is set.
struct FormPart {
    std::string name;
    std::string value;
    std::filesystem::path file;
    std::string contentType; // for file parts; the transport's guess when empty
};

struct HttpRequest {
    std::string method = "GET"; // "GET" or "POST"
    std::string url;            // http or https only
    std::vector<HttpHeader> headers;
    std::string body;           // POST body, sent as it stands
    std::vector<FormPart> form; // when not empty: a multipart body instead of `body`
    // When above 0: the server must start answering within this many
    // milliseconds of real time, connecting included, or the request fails
    // (a server that takes the connection and then says nothing). Once it
    // answers, the limits below apply as to every transfer.
    long answerWithinMs = 0;
};

struct HttpResult {
    bool isError = false;
    long status = 0;            // the answer's status; 0 when there was none
    std::string response;       // the body, byte for byte (empty for downloads)
    std::string errorMessage;   // what went wrong, for diagnostics
    std::filesystem::path file; // downloads: the target file
};

using HttpCallback = std::function<void(const HttpResult&)>;

struct HttpLimits {
    long connectTimeoutMs = 10'000;
    long stallSeconds = 20;                   // no byte for this long ends the transfer
    std::size_t maxResponseBytes = 4u << 20;  // requests
    std::size_t maxDownloadBytes = 32u << 20; // downloads
    long maxRedirects = 5;
    long requestDeadlineMs = 60'000;   // a whole request, however it trickles in
    long downloadDeadlineMs = 120'000; // a whole download
};

class HttpService {
public:
    virtual ~HttpService() = default;

    // Sends a request; `done` runs from a later frame with the outcome.
    // Returns an id for diagnostics.
    int request(HttpRequest request, HttpCallback done);
    // GETs `url` into `directory / fileName`. The body goes to a temporary
    // file beside the target, which replaces the target only when the
    // transfer is complete and answered 2xx; otherwise the target is left
    // exactly as it was. `fileName` must be a plain name (no separators).
    int download(const std::string& url, const std::string& fileName,
                 const std::filesystem::path& directory, HttpCallback done);

    // The same without the trace line, for a service that wraps this one and
    // traces the call itself. `target` is a full path, already checked.
    int requestUntraced(HttpRequest request, HttpCallback done);
    int downloadUntraced(const std::string& url, const std::filesystem::path& target,
                         HttpCallback done);

    // Advances the transfers and runs the callbacks of those that ended. The
    // frame hook calls it; tests may call it directly.
    virtual void poll() = 0;
    // Transfers started and not yet reported.
    [[nodiscard]] virtual std::size_t pending() const = 0;
    // Waits up to `maxMs` of real time for network activity on the pending
    // transfers (a headless run's virtual frames would otherwise outrun
    // them). Returns at once when nothing is pending.
    virtual void waitForActivity(int maxMs) { (void)maxMs; }

    virtual void setLimits(const HttpLimits& limits) = 0;
    [[nodiscard]] virtual HttpLimits limits() const = 0;

protected:
    virtual void startRequest(int id, HttpRequest request, HttpCallback done) = 0;
    virtual void startDownload(int id, const std::string& url, const std::filesystem::path& target,
                               HttpCallback done) = 0;

private:
    int nextId_ = 1;
};

// Transfers over the network (libcurl): TLS verified, http and https only,
// the limits above.
std::unique_ptr<HttpService> makeNetworkHttpService();
// The same, but every connection must go to a loopback address (127.0.0.0/8,
// ::1), whatever a name resolves to or a redirect points at, and no proxy is
// used: what tests and headless runs may reach.
std::unique_ptr<HttpService> makeLoopbackHttpService();

// True for an IPv4 address in 127.0.0.0/8, ::1 and ::ffff:127.x.x.x.
[[nodiscard]] bool isLoopbackAddress(const void* sockaddr, unsigned long length);

// True for a URL host that names this machine without asking a resolver:
// "localhost" (any case; libcurl answers it itself) or a literal loopback
// address, "127.x.x.x" or in brackets "[::1]", "[::ffff:127.x.x.x]". Any
// other name is false, even one that would resolve to loopback.
[[nodiscard]] bool isLoopbackHost(const std::string& host);

// True for an http:// or https:// address (any case in the scheme).
[[nodiscard]] bool isHttpUrl(const std::string& url);

} // namespace orv
