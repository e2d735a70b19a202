// The device registration against a loopback push service: the exact body
// and headers, the outcome events, and that the token and device id stay out
// of the trace.
#include "platform/services/recording.h"
#include "tests/platform/loopback_server.h"
#include "tests/play/game_fixture.h"

#include <mutex>

namespace orv::testing {
namespace {

// Registers the device with a loopback push service and checks what arrives there and which
// outcome the game reports. The device token has to be set before the start, because the
// registration runs on its own from there. registered then steps frames until either outcome event
// is in the trace. The server's handler notes each request in `seen`, which the tests read
// afterwards under the same mutex.
constexpr const char* kToken = "tok-5f2e9a7c31";

class Registration : public GameTest {
protected:
    struct Seen {
        std::string path, body, contentType, acceptLanguage;
    };

    void serve(int status) {
        server = std::make_unique<LoopbackServer>();
        server->routes().Post(".*", [this, status](const http::Request& req, http::Response& res) {
            // The handler runs on a thread of the server while the test runs on its own, so both
            // take this lock around `seen`.
            std::lock_guard lock(mutex);
            seen.push_back({req.path, req.body, req.get_header_value("Content-Type"),
                            req.get_header_value("Accept-Language")});
            res.status = status;
            // The body says 200 whatever `status` is, so a failed registration in these tests
            // comes from the HTTP status and not from the body.
            res.set_content(R"({"status_code":200})", "application/json");
        });
        server->start();
    }
    // Runs frames until the registration has an outcome.
    bool registered() {
        // Waits for success or failure alike, so a wrong outcome ends the wait at once and shows
        // in the event counts.
        return pollUntil(
            [] { advanceFrame(1000.0 / 60.0); },
            [] {
                return events("push_succesfulRegistration") + events("push_errorRegistration") > 0;
            });
    }
    LaunchOptions launch(const std::string& host) {
        LaunchOptions o;
        o.pushBase = host;
        o.systemLanguage = "de";
        return o;
    }

    std::mutex mutex;
    std::vector<Seen> seen;
    std::unique_ptr<LoopbackServer> server; // last: stopped before what its handler uses goes
};

TEST_F(Registration, PostsTheRequestWithItsTwoHeadersToThePushHost) {
    serve(200);
    recorders().push->setDeviceToken(kToken);
    // The host is given with a trailing slash here and without one in the other tests. The path
    // checked below has a single slash in front, so the join must not double it.
    start(launch(server->url("/")));
    ASSERT_TRUE(registered());
    EXPECT_EQ(events("push_remoteRegistration"), 1);
    EXPECT_EQ(events("push_succesfulRegistration"), 1);
    EXPECT_EQ(events("push_errorRegistration"), 0);

    std::lock_guard lock(mutex);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].path, "/json/1.3/registerDevice");
    EXPECT_EQ(seen[0].contentType, "application/json");
    EXPECT_EQ(seen[0].acceptLanguage, "en-US");
    const nlohmann::json expected = {{"request",
                                      {{"application", game().rules.pushAppId},
                                       {"push_token", kToken},
                                       {"language", "de"},
                                       {"hwid", recorders().push->deviceId()},
                                       {"timezone", 3600},
                                       {"device_type", 1}}}};
    // Parsing without exceptions turns bad JSON into a discarded value, which equals nothing and
    // fails with the body printed. Key order doesn't matter in the comparison.
    EXPECT_EQ(nlohmann::json::parse(seen[0].body, nullptr, false), expected) << seen[0].body;

    // Neither the token nor the device id appears in anything recorded.
    for (const auto& line : trace().lines()) {
        // The whole line is searched as text, so the token is found in whatever field it might
        // turn up.
        const std::string text = line.dump();
        EXPECT_EQ(text.find(kToken), std::string::npos) << text;
        EXPECT_EQ(text.find(recorders().push->deviceId()), std::string::npos) << text;
    }
}

TEST_F(Registration, AnErrorAnswerOrNoServiceIsAFailedRegistration) {
    struct Case {
        const char* what;
        int status; // 0: nothing listens; -1: the settings' host, which tests never reach
    };
    for (const Case& c : {Case{"server error", 500}, Case{"not found", 404}, Case{"refused", 0},
                          Case{"outside address", -1}}) {
        SCOPED_TRACE(c.what);
        trace().clear();
        LaunchOptions o = launch("http://127.0.0.1:9");
        if (c.status > 0) {
            serve(c.status);
            o.pushBase = server->url("");
        }
        // With no base in the options the game falls back to the host of its rules, and the
        // expected address below makes the same choice.
        if (c.status < 0) o.pushBase.reset();
        recorders().push->setDeviceToken(kToken);
        start(o);
        ASSERT_TRUE(registered());
        EXPECT_EQ(events("push_errorRegistration"), 1);
        EXPECT_EQ(events("push_succesfulRegistration"), 0);
        const auto http = trace().linesOfKind("http");
        ASSERT_EQ(http.size(), 1u);
        EXPECT_EQ(http[0]["url"], (o.pushBase ? *o.pushBase : game().rules.pushApiHost) +
                                      "/json/1.3/registerDevice");
        // A 500 or 404 is still an answer, so `error` stays false for them; it is true when no
        // answer came, though the registration fails in all four cases.
        EXPECT_EQ(http[0].value("error", false), c.status <= 0);
        endGame();
        nextRun();
        useRecordingServices(); // closes the kept-alive connection, so the server stops at once
        server.reset();
    }
}

TEST_F(Registration, WithoutATokenNothingIsSent) {
    // A working server listens, so a request sent by mistake would be seen and not merely fail.
    serve(200);
    start(launch(server->url("")));
    wait(500);
    EXPECT_EQ(events("push_remoteRegistration"), 0);
    std::lock_guard lock(mutex);
    EXPECT_TRUE(seen.empty());
}

} // namespace
} // namespace orv::testing
