/*
 * Hands out ids for HTTP transfers, wraps callbacks so that an outcome is traced before it is
 * reported, and decides which URLs, socket addresses and host names count as HTTP or loopback. The
 * four starting methods share one id counter and pass the work to the virtual startRequest or
 * startDownload; the untraced pair passes the callback on unwrapped. isLoopbackHost turns a
 * literal into a socket address and leaves the verdict to isLoopbackAddress.
 */
#include "platform/net/http.h"

#include "platform/base/trace.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <algorithm>
#include <cctype>
#include <cstring>

namespace orv {

bool isHttpUrl(const std::string& url) {
    auto colon = url.find("://");
    if (colon == std::string::npos) return false;
    std::string scheme = url.substr(0, colon);
    std::transform(scheme.begin(), scheme.end(), scheme.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return (scheme == "http" || scheme == "https") && url.size() > colon + 3;
}

bool isLoopbackAddress(const void* address, unsigned long length) {
    if (!address || length < sizeof(sa_family_t)) return false;
    sa_family_t family;
    // The buffer comes untyped, with no promise of alignment, so it is copied out rather than
    // cast, and each family's full size is checked before its copy.
    std::memcpy(&family, address, sizeof family);
    if (family == AF_INET && length >= sizeof(sockaddr_in)) {
        sockaddr_in in;
        std::memcpy(&in, address, sizeof in);
        return (ntohl(in.sin_addr.s_addr) >> 24) == 127;
    }
    if (family == AF_INET6 && length >= sizeof(sockaddr_in6)) {
        sockaddr_in6 in6;
        std::memcpy(&in6, address, sizeof in6);
        const unsigned char* b = in6.sin6_addr.s6_addr;
        static const unsigned char loop[16] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1};
        static const unsigned char mapped[12] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xff, 0xff};
        return std::memcmp(b, loop, 16) == 0 || (std::memcmp(b, mapped, 12) == 0 && b[12] == 127);
    }
    return false;
}

bool isLoopbackHost(const std::string& host) {
    std::string lower = host;
    for (char& c : lower)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (lower == "localhost") return true;
    sockaddr_in in{};
    in.sin_family = AF_INET;
    if (inet_pton(AF_INET, host.c_str(), &in.sin_addr) == 1)
        return isLoopbackAddress(&in, sizeof in);
    // The size test comes first because front() and back() need a non-empty string. "[::1]" goes
    // on as "::1".
    if (host.size() < 3 || host.front() != '[' || host.back() != ']') return false;
    sockaddr_in6 in6{};
    in6.sin6_family = AF_INET6;
    const std::string inner = host.substr(1, host.size() - 2);
    return inet_pton(AF_INET6, inner.c_str(), &in6.sin6_addr) == 1 &&
           isLoopbackAddress(&in6, sizeof in6);
}

int HttpService::request(HttpRequest req, HttpCallback done) {
    const int id = nextId_++;
    // Copied before req is moved away, since the trace line needs both when the transfer ends.
    std::string method = req.method;
    std::string url = req.url;
    startRequest(id, std::move(req), [method, url, done = std::move(done)](const HttpResult& r) {
        nlohmann::json line = {{"method", method}, {"url", url}, {"status", r.status}};
        if (r.isError) line["error"] = true;
        trace().record("http", std::move(line));
        if (done) done(r);
    });
    return id;
}

int HttpService::download(const std::string& url, const std::string& fileName,
                          const std::filesystem::path& directory, HttpCallback done) {
    const int id = nextId_++;
    auto wrapped = [url, fileName, done = std::move(done)](const HttpResult& r) {
        nlohmann::json line = {{"url", url}, {"file", fileName}, {"status", r.status}};
        if (r.isError) line["error"] = true;
        trace().record("download", std::move(line));
        if (done) done(r);
    };
    // A slash could lead out of the directory, and an absolute name would replace it altogether in
    // the join below.
    const bool plainName = !fileName.empty() && fileName != "." && fileName != ".." &&
                           fileName.find('/') == std::string::npos &&
                           fileName.find('\0') == std::string::npos;
    if (!plainName) {
        // Handed to the implementation as an impossible target so the
        // failure still arrives from a later frame, like every other.
        startDownload(id, url, {}, std::move(wrapped));
        return id;
    }
    startDownload(id, url, directory / fileName, std::move(wrapped));
    return id;
}

int HttpService::requestUntraced(HttpRequest request, HttpCallback done) {
    const int id = nextId_++;
    startRequest(id, std::move(request), std::move(done));
    return id;
}

int HttpService::downloadUntraced(const std::string& url, const std::filesystem::path& target,
                                  HttpCallback done) {
    const int id = nextId_++;
    startDownload(id, url, target, std::move(done));
    return id;
}

} // namespace orv
