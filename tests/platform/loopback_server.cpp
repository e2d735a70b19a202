// The loopback server on cpp-httplib: the one file that includes its header.
#include "tests/platform/loopback_server.h"

#include <httplib.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <condition_variable>
#include <mutex>
#include <strings.h>
#include <utility>

namespace orv::testing {

namespace http {

// Names that differ only in case, such as "Content-Type" and "content-type", are neither less than
// the other here, so the headers multimap treats them as one key.
bool NoCase::operator()(const std::string& a, const std::string& b) const {
    return ::strcasecmp(a.c_str(), b.c_str()) < 0;
}

// A missing header gives an empty string, so a handler cannot tell it from a header that was sent
// empty.
std::string Request::get_header_value(const std::string& key) const {
    const auto it = headers.find(key);
    return it == headers.end() ? std::string() : it->second;
}
std::string Request::get_param_value(const std::string& key) const {
    const auto it = params.find(key);
    return it == params.end() ? std::string() : it->second;
}
FormFile Request::get_file_value(const std::string& key) const {
    const auto it = files.find(key);
    return it == files.end() ? FormFile{} : it->second;
}

// hasContent is a flag of its own so that an empty body still counts as content and keeps its type
// when answer() passes it on.
void Response::set_content(std::string content, std::string type) {
    body = std::move(content);
    contentType = std::move(type);
    hasContent = true;
}
void Response::set_redirect(std::string url) {
    redirect = std::move(url);
}

void Response::set_redirect(std::string url, int redirectStatus) {
    status = redirectStatus;
    set_redirect(std::move(url));
}

void Response::set_content_provider(std::size_t size, std::string type, ContentProvider p) {
    length = size;
    contentType = std::move(type);
    provider = std::move(p);
}
void Response::set_chunked_content_provider(std::string type, ChunkedContentProvider p) {
    contentType = std::move(type);
    chunkedProvider = std::move(p);
}

} // namespace http

namespace {

// Lets a provider written against http::DataSink write to cpp-httplib's sink. It only borrows that
// sink, so one is made for each provider call and must not outlive it.
class SinkOf final : public http::DataSink {
public:
    explicit SinkOf(httplib::DataSink& sink) : sink_(sink) {}
    bool write(const char* data, std::size_t length) override { return sink_.write(data, length); }
    void done() override { sink_.done(); }

private:
    httplib::DataSink& sink_;
};

http::Request requestOf(const httplib::Request& from) {
    http::Request to;
    to.method = from.method;
    to.path = from.path;
    to.body = from.body;
    for (const auto& [k, v] : from.headers)
        to.headers.emplace(k, v);
    for (const auto& [k, v] : from.params)
        to.params.emplace(k, v);
    for (const auto& [k, f] : from.files)
        to.files.emplace(k, http::FormFile{f.name, f.content, f.filename, f.content_type});
    for (const auto& m : from.matches)
        to.matches.push_back(m.str());
    return to;
}

// Carries what the handler set over to cpp-httplib. When several kinds of body were set one wins:
// chunked first, then sized, then plain content. The providers are moved out, so the response is
// spent afterwards.
void answer(http::Response& from, httplib::Response& to) {
    if (from.status != -1) to.status = from.status;
    if (!from.redirect.empty())
        to.set_redirect(from.redirect, from.status != -1 ? from.status : 302);
    if (from.chunkedProvider) {
        // The provider runs after the handler has returned, when the Response in adapt() is gone,
        // so the lambda must own it rather than refer to it.
        to.set_chunked_content_provider(from.contentType, [p = std::move(from.chunkedProvider)](
                                                              size_t offset, httplib::DataSink& s) {
            SinkOf sink(s);
            return p(offset, sink);
        });
    } else if (from.provider) {
        to.set_content_provider(
            from.length, from.contentType,
            [p = std::move(from.provider)](size_t offset, size_t length, httplib::DataSink& s) {
                SinkOf sink(s);
                return p(offset, length, sink);
            });
    } else if (from.hasContent) {
        to.set_content(from.body, from.contentType);
    }
}

httplib::Server::Handler adapt(http::Handler handler) {
    return [handler = std::move(handler)](const httplib::Request& req, httplib::Response& res) {
        http::Response response;
        handler(requestOf(req), response);
        answer(response, res);
    };
}

} // namespace

// released is guarded by mutex and, once true, is not set back: a hang() after release() returns
// at once.
struct LoopbackServer::Impl {
    std::unique_ptr<httplib::Server> server;
    std::thread thread;
    std::mutex mutex;
    std::condition_variable cv;
    bool released = false;
};

LoopbackServer::LoopbackServer() : impl_(std::make_unique<Impl>()) {
    impl_->server = std::make_unique<httplib::Server>();
}
LoopbackServer::LoopbackServer(const std::string& certFile, const std::string& keyFile)
    : impl_(std::make_unique<Impl>()) {
    impl_->server = std::make_unique<httplib::SSLServer>(certFile.c_str(), keyFile.c_str());
}
LoopbackServer::~LoopbackServer() {
    stop();
}

LoopbackServer& LoopbackServer::Get(const std::string& pattern, http::Handler handler) {
    impl_->server->Get(pattern, adapt(std::move(handler)));
    return *this;
}
LoopbackServer& LoopbackServer::Post(const std::string& pattern, http::Handler handler) {
    impl_->server->Post(pattern, adapt(std::move(handler)));
    return *this;
}
void LoopbackServer::set_keep_alive_max_count(std::size_t count) {
    impl_->server->set_keep_alive_max_count(count);
}
bool LoopbackServer::set_mount_point(const std::string& mountPoint, const std::string& dir) {
    return impl_->server->set_mount_point(mountPoint, dir);
}
bool LoopbackServer::is_valid() const {
    return impl_->server->is_valid();
}

// Binds before the thread starts, so port_ is known to url() when this returns, then waits until
// the server runs so that a test can connect at once and stop() finds a server to stop.
void LoopbackServer::start() {
    httplib::Server& server = *impl_->server;
    port_ = server.bind_to_any_port("127.0.0.1");
    impl_->thread = std::thread([&server] { server.listen_after_bind(); });
    while (!server.is_running())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}
// Frees the handlers waiting in hang() first; otherwise the join would wait for them, up to their
// 30 s default. A second call, such as the destructor's after a test's own, finds no joinable
// thread and does nothing more.
void LoopbackServer::stop() {
    release();
    if (impl_->thread.joinable()) {
        impl_->server->stop();
        impl_->thread.join();
    }
}

void LoopbackServer::hang(std::chrono::milliseconds atMost) {
    std::unique_lock lock(impl_->mutex);
    impl_->cv.wait_for(lock, atMost, [this] { return impl_->released; });
}
void LoopbackServer::release() {
    std::lock_guard lock(impl_->mutex);
    impl_->released = true;
    impl_->cv.notify_all();
}

// Port 0 in the zeroed address asks the kernel for a free port, which getsockname() reads back.
// Clients can connect without an accept(), since the kernel completes handshakes into the listen
// queue. If a step fails, port_ stays 0 and listening() is false.
SilentListener::SilentListener() : fd_(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    if (fd_ < 0 || ::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
        ::listen(fd_, 16) != 0 || ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len) != 0)
        return;
    port_ = ntohs(a.sin_port);
}

SilentListener::~SilentListener() {
    if (fd_ >= 0) ::close(fd_);
}

} // namespace orv::testing
