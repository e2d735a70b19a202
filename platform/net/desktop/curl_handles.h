#pragma once
// Owning handles for libcurl objects (made only once the library is open).
#include "platform/net/desktop/curl_library.h"

#include <memory>

namespace orv::curl {

struct EasyCleanup {
    void operator()(CURL* h) const { curlLibrary()->easyCleanup(h); }
};
struct MultiCleanup {
    void operator()(CURLM* h) const { curlLibrary()->multiCleanup(h); }
};
struct SlistFree {
    void operator()(curl_slist* l) const { curlLibrary()->slistFreeAll(l); }
};
struct MimeFree {
    void operator()(curl_mime* m) const { curlLibrary()->mimeFree(m); }
};
using Easy = std::unique_ptr<CURL, EasyCleanup>;
using Multi = std::unique_ptr<CURLM, MultiCleanup>;
using Slist = std::unique_ptr<curl_slist, SlistFree>;
using Mime = std::unique_ptr<curl_mime, MimeFree>;

// A file descriptor closed when it goes out of scope.
class Fd {
public:
    Fd() = default;
    explicit Fd(int fd) : fd_(fd) {}
    ~Fd() { reset(); }
    Fd(Fd&& o) noexcept : fd_(o.release()) {}
    Fd& operator=(Fd&& o) noexcept {
        if (this != &o) {
            reset();
            fd_ = o.release();
        }
        return *this;
    }
    [[nodiscard]] int get() const { return fd_; }
    int release() {
        int f = fd_;
        fd_ = -1;
        return f;
    }
    void reset();

private:
    int fd_ = -1;
};

} // namespace orv::curl
