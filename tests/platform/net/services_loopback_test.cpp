// The transport tests and headless runs use: loopback addresses only, for
// names, redirects and proxies alike.
#include "platform/engine/engine.h"
#include "platform/net/http.h"
#include "platform/services/recording.h"
#include "platform/services/services.h"
#include "tests/platform/loopback_server.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>

#include <cstring>
#include <map>
#include <string>

namespace orv::testing {
namespace {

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

} // namespace
} // namespace orv::testing
