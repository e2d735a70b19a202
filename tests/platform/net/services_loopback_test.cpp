// The transport tests and headless runs use: loopback addresses only, for
// names, redirects and proxies alike.
#include "platform/base/files.h"
#include "platform/engine/engine.h"
#include "platform/net/http.h"
#include "platform/services/recording.h"
#include "platform/services/services.h"
#include "tests/platform/loopback_server.h"

#include <arpa/inet.h>
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <netdb.h>
#include <netinet/in.h>

#include <atomic>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace {

// A stand-in for the system's resolver in this test program (the linker
// exports it, so libcurl's look-ups land here). While it is on, every name
// looked up is noted and answered with 127.0.0.1 here: the real resolver is
// asked nothing, and a look-up that happens is seen. Off, names go to the
// system as usual.
std::atomic<bool> g_standIn{false};
std::mutex g_lookedUpMutex;
std::vector<std::string> g_lookedUp;

} // namespace

extern "C" int getaddrinfo(const char* node, const char* service, const addrinfo* hints,
                           addrinfo** res) {
    using Real = int (*)(const char*, const char*, const addrinfo*, addrinfo**);
    static const auto real = reinterpret_cast<Real>(dlsym(RTLD_NEXT, "getaddrinfo"));
    if (!g_standIn || !node) return real(node, service, hints, res);
    {
        std::lock_guard lock(g_lookedUpMutex);
        g_lookedUp.emplace_back(node);
    }
    addrinfo numeric{};
    if (hints) numeric = *hints;
    numeric.ai_family = AF_INET;
    numeric.ai_flags |= AI_NUMERICHOST;
    return real("127.0.0.1", service, &numeric, res);
}

namespace orv::testing {
namespace {

struct StandInResolver {
    StandInResolver() {
        std::lock_guard lock(g_lookedUpMutex);
        g_lookedUp.clear();
        g_standIn = true;
    }
    ~StandInResolver() { g_standIn = false; }
    static std::vector<std::string> lookedUp() {
        std::lock_guard lock(g_lookedUpMutex);
        return g_lookedUp;
    }
};

bool loopback4(const char* text) {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    EXPECT_EQ(inet_pton(AF_INET, text, &a.sin_addr), 1) << text;
    return isLoopbackAddress(&a, sizeof a);
}
bool loopback6(const char* text) {
    sockaddr_in6 a{};
    a.sin6_family = AF_INET6;
    EXPECT_EQ(inet_pton(AF_INET6, text, &a.sin6_addr), 1) << text;
    return isLoopbackAddress(&a, sizeof a);
}

TEST(LoopbackOnly, OnlyLoopbackAddressesCount) {
    EXPECT_TRUE(loopback4("127.0.0.1"));
    EXPECT_TRUE(loopback4("127.8.9.10"));
    EXPECT_FALSE(loopback4("0.0.0.0"));
    EXPECT_FALSE(loopback4("10.0.0.1"));
    EXPECT_FALSE(loopback4("128.0.0.1"));
    EXPECT_TRUE(loopback6("::1"));
    EXPECT_TRUE(loopback6("::ffff:127.0.0.1"));
    EXPECT_FALSE(loopback6("::"));
    EXPECT_FALSE(loopback6("::ffff:10.0.0.1"));
    EXPECT_FALSE(loopback6("fe80::1"));
    sockaddr_in shortAddress{};
    shortAddress.sin_family = AF_INET;
    EXPECT_FALSE(isLoopbackAddress(&shortAddress, 2));
}

TEST(LoopbackOnly, RecordingServicesFollowNoRedirectAwayFromLoopback) {
    useRecordingServices();
    LoopbackServer server;
    server.routes().set_keep_alive_max_count(1);
    server.routes().Get("/here",
                        [](const auto&, auto& res) { res.set_content("ok", "text/plain"); });
    // 0.0.0.0 is this machine, but not a loopback address: refused like any other.
    server.routes().Get("/away", [&server](const auto&, auto& res) {
        res.set_redirect("http://0.0.0.0:" + std::to_string(server.port()) + "/here");
    });
    server.start();
    HttpService& http = *services().http;
    // Transfers run side by side, so answers are kept by request, not by arrival.
    std::map<std::string, HttpResult> results;
    auto ask = [&](const std::string& name, const std::string& url) {
        HttpRequest r;
        r.url = url;
        http.request(r, [&results, name](const HttpResult& res) { results[name] = res; });
    };
    ask("here", server.url("/here"));
    ask("away", server.url("/away"));
    ask("named", "http://localhost:" + std::to_string(server.port()) + "/here");
    ASSERT_TRUE(pollUntil([] { advanceFrame(1000.0 / 60); }, [&] { return results.size() == 3; }));
    EXPECT_FALSE(results["here"].isError);
    EXPECT_EQ(results["here"].response, "ok");
    EXPECT_TRUE(results["away"].isError);
    EXPECT_FALSE(results["named"].isError) << results["named"].errorMessage;
    server.stop();
    shutdownServices();
}

TEST(LoopbackOnly, HostsAreLiteralLoopbackOrLocalhost) {
    for (const char* host :
         {"localhost", "LocalHost", "127.0.0.1", "127.1.2.3", "[::1]", "[::ffff:127.0.0.1]"})
        EXPECT_TRUE(isLoopbackHost(host)) << host;
    for (const char* host :
         {"example.invalid", "localhost.", "a.localhost", "localhost.invalid", "127.0.0.1.nip.io",
          "0.0.0.0", "10.0.0.1", "::1", "[::]", "[fe80::1]", "127.1", "", "[]"})
        EXPECT_FALSE(isLoopbackHost(host)) << host;
}

// Headless runs resolve nothing: an address or a redirect naming any host but
// localhost or a loopback address is refused before libcurl could look it up,
// for requests, posts and downloads. The stand-in resolver proves no look-up
// happened, and that it would see one: the open transport looks the same name
// up through it.
TEST(LoopbackOnly, NoNameIsEverLookedUp) {
    LoopbackServer server;
    server.routes().set_keep_alive_max_count(1);
    server.routes().Get("/text",
                        [](const auto&, auto& res) { res.set_content("hello", "text/plain"); });
    server.routes().Post("/echo", [](const http::Request& req, auto& res) {
        res.set_content(req.method + " " + req.body, "text/plain");
    });
    server.start();
    const std::string named = "http://example.invalid:" + std::to_string(server.port());
    const std::string local = "http://localhost:" + std::to_string(server.port());
    auto redirect = [&](const std::string& path, const std::string& to, int status = 302) {
        auto handler = [to, status](const auto&, auto& res) { res.set_redirect(to, status); };
        server.routes().Get(path, handler);
        server.routes().Post(path, handler);
    };
    redirect("/toname", named + "/text");
    redirect("/toname307", named + "/echo", 307);
    redirect("/tolocal", local + "/text");
    redirect("/tohop", "/tolocal");
    redirect("/post303", "/text", 303);
    redirect("/post307", local + "/echo", 307);
    redirect("/tofar", "http://localhost.invalid/x");
    redirect("/loop", "/loop");

    struct Case {
        std::string name, url, method;
        bool download;
        std::string answer; // empty: refused
    };
    const std::vector<Case> cases = {
        {"a name", named + "/text", "GET", false, ""},
        {"a name, downloaded", named + "/text", "GET", true, ""},
        {"a redirect to a name", server.url("/toname"), "GET", false, ""},
        {"a redirect to a name, downloaded", server.url("/toname"), "GET", true, ""},
        {"a post redirected to a name", server.url("/toname307"), "POST", false, ""},
        {"a redirect to a .invalid localhost", server.url("/tofar"), "GET", false, ""},
        {"localhost", local + "/text", "GET", false, "hello"},
        {"two hops to localhost", server.url("/tohop"), "GET", false, "hello"},
        {"two hops to localhost, downloaded", server.url("/tohop"), "GET", true, "hello"},
        {"a post seen other", server.url("/post303"), "POST", false, "hello"},
        {"a post kept by 307", server.url("/post307"), "POST", false, "POST body"},
        {"a loop", server.url("/loop"), "GET", false, ""},
    };
    auto transport = makeLoopbackHttpService();
    char tmpl[] = "/tmp/orv-resolve-XXXXXX";
    const std::filesystem::path dir = ::mkdtemp(tmpl);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StandInResolver resolver;
        std::optional<HttpResult> got;
        auto done = [&got](const HttpResult& r) { got = r; };
        if (c.download) {
            transport->download(c.url, "got.txt", dir, done);
        } else {
            HttpRequest r;
            r.url = c.url;
            r.method = c.method;
            if (c.method == "POST") r.body = "body";
            transport->request(r, done);
        }
        ASSERT_TRUE(pollUntil([&] { transport->poll(); }, [&] { return got.has_value(); }));
        EXPECT_TRUE(StandInResolver::lookedUp().empty()) << StandInResolver::lookedUp()[0];
        if (c.answer.empty()) {
            EXPECT_TRUE(got->isError);
            if (c.download) {
                EXPECT_FALSE(std::filesystem::exists(dir / "got.txt"));
            }
            continue;
        }
        EXPECT_FALSE(got->isError) << got->errorMessage;
        EXPECT_EQ(got->status, 200);
        const auto body = c.download ? readFile(dir / "got.txt").value_or("") : got->response;
        EXPECT_EQ(body, c.answer);
    }

    // The stand-in sees what libcurl looks up: the open transport asks it for
    // the name (and is answered with this machine).
    {
        StandInResolver resolver;
        auto open = makeNetworkHttpService();
        std::optional<HttpResult> got;
        HttpRequest r;
        r.url = named + "/text";
        open->request(r, [&got](const HttpResult& res) { got = res; });
        ASSERT_TRUE(pollUntil([&] { open->poll(); }, [&] { return got.has_value(); }));
        EXPECT_EQ(got->response, "hello") << got->errorMessage;
        EXPECT_EQ(StandInResolver::lookedUp(), std::vector<std::string>{"example.invalid"});
    }
    std::filesystem::remove_all(dir);
    server.stop();
}

} // namespace
} // namespace orv::testing
