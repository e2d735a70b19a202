#pragma once
// A cpp-httplib server on 127.0.0.1 for the network tests, and a helper that
// polls a service until a condition holds.
#include <httplib.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

namespace orv::testing {

class LoopbackServer {
public:
    explicit LoopbackServer(httplib::Server* server = nullptr)
        : owned_(server ? nullptr : std::make_unique<httplib::Server>()),
          server_(server ? server : owned_.get()) {}
    ~LoopbackServer() { stop(); }

    httplib::Server& routes() { return *server_; }

    void start() {
        port_ = server_->bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_->listen_after_bind(); });
        while (!server_->is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    void stop() {
        release();
        if (thread_.joinable()) {
            server_->stop();
            thread_.join();
        }
    }
    [[nodiscard]] int port() const { return port_; }
    [[nodiscard]] std::string url(const std::string& path, const std::string& scheme = "http") const {
        return scheme + "://127.0.0.1:" + std::to_string(port_) + path;
    }

    // Handlers that hang (to test stalls) wait here; stop() lets them go.
    void hang(std::chrono::milliseconds atMost = std::chrono::milliseconds(30000)) {
        std::unique_lock lock(mutex_);
        cv_.wait_for(lock, atMost, [this] { return released_; });
    }
    void release() {
        std::lock_guard lock(mutex_);
        released_ = true;
        cv_.notify_all();
    }

private:
    std::unique_ptr<httplib::Server> owned_;
    httplib::Server* server_;
    std::thread thread_;
    int port_ = 0;
    std::mutex mutex_;
    std::condition_variable cv_;
    bool released_ = false;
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
