#pragma once
// A cpp-httplib server on 127.0.0.1 for the network tests, and a helper that
// polls a service until a condition holds. cpp-httplib's header is heavy and
// only loopback_server.cpp includes it: handlers see the small request and
// response below, whose members are named as cpp-httplib names them.
#include <chrono>
#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace orv::testing {

namespace http {

// Header names compare without regard to case.
struct NoCase {
    bool operator()(const std::string& a, const std::string& b) const;
};

struct FormFile {
    std::string name, content, filename, content_type;
};

struct Request {
    std::string method, path, body;
    std::multimap<std::string, std::string, NoCase> headers;
    std::multimap<std::string, std::string> params;
    std::multimap<std::string, FormFile> files;
    // What the route's pattern matched, then its groups.
    std::vector<std::string> matches;

    [[nodiscard]] std::string get_header_value(const std::string& key) const;
    [[nodiscard]] std::string get_param_value(const std::string& key) const;
    [[nodiscard]] FormFile get_file_value(const std::string& key) const;
};

// Where a content provider writes the body, part by part.
class DataSink {
public:
    virtual bool write(const char* data, std::size_t length) = 0;
    virtual void done() = 0;

protected:
    ~DataSink() = default;
};
using ContentProvider = std::function<bool(std::size_t offset, std::size_t length, DataSink& sink)>;
using ChunkedContentProvider = std::function<bool(std::size_t offset, DataSink& sink)>;

struct Response {
    int status = -1; // unset: 200, or 302 for a redirect

    void set_content(std::string content, std::string type);
    void set_redirect(std::string url);
    void set_redirect(std::string url, int redirectStatus);
    void set_content_provider(std::size_t length, std::string type, ContentProvider provider);
    void set_chunked_content_provider(std::string type, ChunkedContentProvider provider);

    // What the handler set, for the server.
    std::string body, contentType, redirect;
    bool hasContent = false;
    std::size_t length = 0;
    ContentProvider provider;
    ChunkedContentProvider chunkedProvider;
};

using Handler = std::function<void(const Request&, Response&)>;

} // namespace http

class LoopbackServer {
public:
    LoopbackServer();
    // HTTPS with the certificate and key of these PEM files.
    LoopbackServer(const std::string& certFile, const std::string& keyFile);
    ~LoopbackServer();
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    // The routes are set on the server itself (before start()).
    LoopbackServer& routes() { return *this; }
    LoopbackServer& Get(const std::string& pattern, http::Handler handler);
    LoopbackServer& Post(const std::string& pattern, http::Handler handler);
    void set_keep_alive_max_count(std::size_t count);
    bool set_mount_point(const std::string& mountPoint, const std::string& dir);
    // False when the certificate or key could not be loaded.
    [[nodiscard]] bool is_valid() const;

    void start();
    void stop();
    [[nodiscard]] int port() const { return port_; }
    [[nodiscard]] std::string url(const std::string& path,
                                  const std::string& scheme = "http") const {
        return scheme + "://127.0.0.1:" + std::to_string(port_) + path;
    }

    // Handlers that hang (to test stalls) wait here; stop() lets them go.
    void hang(std::chrono::milliseconds atMost = std::chrono::milliseconds(30000));
    void release();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    int port_ = 0;
};

// A socket on 127.0.0.1 that takes connections into its queue and never
// accepts, reads or answers them: a server that says nothing.
class SilentListener {
public:
    SilentListener();
    ~SilentListener();
    SilentListener(const SilentListener&) = delete;
    SilentListener& operator=(const SilentListener&) = delete;
    // False when no socket could be bound.
    [[nodiscard]] bool listening() const { return port_ != 0; }
    [[nodiscard]] std::string url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(port_) + path;
    }

private:
    int fd_ = -1;
    int port_ = 0;
};

// Calls `step` every few milliseconds until `done` is true or `limit` passes.
inline bool pollUntil(const std::function<void()>& step, const std::function<bool()>& done,
                      std::chrono::milliseconds limit = std::chrono::milliseconds(10000)) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        step();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

} // namespace orv::testing
