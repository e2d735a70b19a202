// Facebook against a loopback graph server, the push channel, the system
// language, file analytics and the scripting of the recording services.
#include "tests/platform/loopback_server.h"

#include "platform/analytics/desktop/analytics_file.h"
#include "platform/base/files.h"
#include "platform/base/trace.h"
#include "platform/engine/engine.h"
#include "platform/services/recording.h"
#include "platform/system/launch.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>

namespace fs = std::filesystem;
using namespace orv;
using orv::testing::LoopbackServer;
namespace http = orv::testing::http;
using orv::testing::pollUntil;

namespace {

const char* const kToken = "tok-SECRET-123";

// Lets n frames pass, a sixtieth of a second each: the default three make 50 ms. Late callbacks
// arrive from frames, not from waiting.
void frames(int n = 3) {
    for (int i = 0; i < n; ++i)
        advanceFrame(1000.0 / 60);
}

// A real HTTP client talks to a graph server on this machine. The routes check the bearer token
// and note what was posted; the tests then compare those notes with the events that came back
// through login's callback.
class FacebookGraph : public ::testing::Test {
protected:
    void SetUp() override {
        auto& r = server_.routes();
        auto authorised = [](const http::Request& req) {
            return req.get_header_value("Authorization") == std::string("Bearer ") + kToken;
        };
        // The handlers capture by copy because authorised is a local that ends with SetUp, while
        // the routes are called later.
        r.Get("/me", [=](const http::Request& req, http::Response& res) {
            res.status = authorised(req) ? 200 : 401;
            res.set_content(authorised(req) ? R"({"id":"42"})" : R"({"error":{}})",
                            "application/json");
        });
        r.Post("/me/feed", [=, this](const http::Request& req, http::Response& res) {
            // Noted before the token is judged, so a feedMessage_ that is still empty shows that
            // no message got this far, accepted or refused.
            feedMessage_ = req.get_param_value("message");
            res.status = authorised(req) ? 200 : 401;
            res.set_content(R"({"id":"42_1"})", "application/json");
        });
        r.Post("/me/photos", [=, this](const http::Request& req, http::Response& res) {
            photoMessage_ = req.get_file_value("message").content;
            photoBytes_ = req.get_file_value("source").content;
            res.status = authorised(req) ? 200 : 401;
            res.set_content(R"({"id":"42_2"})", "application/json");
        });
        server_.start();
        http_ = makeNetworkHttpService();
        FacebookSettings settings;
        settings.graphBase = server_.url("");
        // Only the variable's name is given here; each test sets or clears its value before login.
        settings.tokenVariable = "ORV_TEST_FACEBOOK_TOKEN";
        facebook_ = makeGraphFacebook(*http_, settings);
        // The searches for the token should see only lines written by the test itself.
        trace().clear();
    }
    void TearDown() override {
        ::unsetenv("ORV_TEST_FACEBOOK_TOKEN");
        // Goes while events_ still exists: left to the members' own order, events_ would be
        // destroyed first, and the login callback points into this fixture.
        facebook_.reset();
    }
    // The callback stays in use after the login: request events come through it too, so events_
    // holds both kinds in order.
    void login() {
        facebook_->login("123456789012345", {"publish_stream"},
                         [this](const FacebookEvent& e) { events_.push_back(e); });
    }
    // n is the total since the test began, not the number still to come. Replies cross a real
    // socket, so frames are run until they are in rather than a fixed number of times.
    bool waitEvents(size_t n) {
        return pollUntil([] { advanceFrame(1000.0 / 60); }, [&] { return events_.size() >= n; });
    }

    LoopbackServer server_;
    std::unique_ptr<HttpService> http_;
    std::unique_ptr<Facebook> facebook_;
    std::vector<FacebookEvent> events_;
    std::string feedMessage_, photoMessage_, photoBytes_;
};

TEST_F(FacebookGraph, WithoutATokenTheLoginReportsAnError) {
    ::unsetenv("ORV_TEST_FACEBOOK_TOKEN");
    login();
    EXPECT_TRUE(events_.empty()) << "never inside the call";
    ASSERT_TRUE(waitEvents(1));
    EXPECT_EQ(events_[0].type, "session");
    EXPECT_EQ(events_[0].phase, "login");
    EXPECT_TRUE(events_[0].isError);
    // Still answered with an event, though nothing may reach the server.
    facebook_->request("me/feed", "POST", {{"message", "hi"}});
    ASSERT_TRUE(waitEvents(2));
    EXPECT_EQ(events_[1].type, "request");
    EXPECT_TRUE(events_[1].isError) << "no post without a login";
    EXPECT_TRUE(feedMessage_.empty());
}

TEST_F(FacebookGraph, LoginThenFeedAndPhotoPostsAndTheTokenIsNeverTraced) {
    ::setenv("ORV_TEST_FACEBOOK_TOKEN", kToken, 1);
    login();
    ASSERT_TRUE(waitEvents(1));
    EXPECT_EQ(events_[0].type, "session");
    EXPECT_FALSE(events_[0].isError);

    facebook_->request("me/feed", "POST", {{"message", "Four pictures & one word"}});
    ASSERT_TRUE(waitEvents(2));
    EXPECT_EQ(events_[1].type, "request");
    EXPECT_FALSE(events_[1].isError);
    EXPECT_EQ(events_[1].response, R"({"id":"42_1"})");
    EXPECT_EQ(feedMessage_, "Four pictures & one word");

    char tmpl[] = "/tmp/orv-fb-XXXXXX";
    const fs::path dir = ::mkdtemp(tmpl);
    // Two raw bytes and seven letters make 9. The bytes are not valid UTF-8, so an upload that
    // treated the picture as text would show.
    ASSERT_TRUE(writeFileAtomic(dir / "OrvindaHelp.jpg", std::string("\xff\xd8picture", 9)));
    facebook_->request("me/photos", "POST", {{"message", "Which word?"}}, dir / "OrvindaHelp.jpg");
    ASSERT_TRUE(waitEvents(3));
    EXPECT_FALSE(events_[2].isError);
    EXPECT_EQ(photoMessage_, "Which word?");
    EXPECT_EQ(photoBytes_, std::string("\xff\xd8picture", 9));
    fs::remove_all(dir);

    for (const auto& line : trace().lines())
        EXPECT_EQ(line.dump().find(kToken), std::string::npos) << line.dump();
    // Without this the loop above would pass on an empty trace.
    EXPECT_FALSE(trace().linesOfKind("facebook").empty());
}

TEST_F(FacebookGraph, ARejectedTokenOrPathIsAnError) {
    ::setenv("ORV_TEST_FACEBOOK_TOKEN", "wrong", 1);
    login();
    ASSERT_TRUE(waitEvents(1));
    EXPECT_TRUE(events_[0].isError) << "the graph refused the token";

    ::setenv("ORV_TEST_FACEBOOK_TOKEN", kToken, 1);
    // Same object, new value: the variable has to be read at each login, not once when the service
    // is made.
    login();
    ASSERT_TRUE(waitEvents(2));
    ASSERT_FALSE(events_[1].isError);
    // A path that climbs upwards and brings its own query must end as a request error, even with a
    // good login.
    facebook_->request("../admin?x=1", "POST", {{"message", "x"}});
    ASSERT_TRUE(waitEvents(3));
    EXPECT_EQ(events_[2].type, "request");
    EXPECT_TRUE(events_[2].isError);
}

// Every event a push channel reports, in order.
struct PushLog final : PushListener {
    void pushEvent(const PushEvent& e) override { events.push_back(e); }
    std::vector<PushEvent> events;
};

TEST(PushChannel, RegistrationComesFromALaterFrameAndMessagesAsRemoteEvents) {
    trace().clear();
    PushChannel push("device-token-abc", "hw-1");
    PushLog log;
    const std::vector<PushEvent>& events = log.events;
    push.setListener(&log);
    EXPECT_TRUE(events.empty());
    frames();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].type, "remoteRegistration");
    EXPECT_EQ(events[0].token, "device-token-abc");

    struct Case {
        std::string json, alert;
        nlohmann::json custom;
    };
    // The alert may stand at the top, under aps, or as an object with a body; extra data may stand
    // under custom or data. A custom that isn't an object, or a payload that isn't one, gives an
    // empty object, not a failure.
    const std::vector<Case> cases = {
        {R"({"alert":"Free hints!","custom":{"coins":3,"rate":true,"url":"https://x.test"}})",
         "Free hints!",
         {{"coins", 3}, {"rate", true}, {"url", "https://x.test"}}},
        {R"({"aps":{"alert":"Hello"},"data":{"url":"https://y.test"}})",
         "Hello",
         {{"url", "https://y.test"}}},
        {R"({"alert":"No data"})", "No data", nlohmann::json::object()},
        {R"({"alert":{"body":"Body form"},"custom":"not an object"})", "Body form",
         nlohmann::json::object()},
        {R"([1,2])", "", nlohmann::json::object()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        // No channel is named and no frame is run before the check: the event reaches push's
        // listener inside this call, unlike the registration.
        EXPECT_TRUE(deliverNotification(nlohmann::json::parse(c.json)));
        ASSERT_EQ(events.back().type, "remote");
        EXPECT_EQ(events.back().message.alert, c.alert);
        EXPECT_EQ(events.back().message.custom, c.custom);
    }
    for (const auto& l : trace().linesOfKind("push"))
        EXPECT_EQ(l.dump().find("device-token-abc"), std::string::npos);

    PushChannel quiet(std::nullopt, "hw-2");
    PushLog none;
    quiet.setListener(&none);
    frames();
    EXPECT_TRUE(none.events.empty()) << "no token, no registration";
    // The logs are declared after their channels and so are destroyed before them; detaching keeps
    // a channel from holding a dead listener.
    quiet.setListener(nullptr);
    push.setListener(nullptr);
}

TEST(PushChannel, LaunchNotificationIsParsedOrIgnoredWhenMalformed) {
    PushChannel push(std::nullopt, "hw");
    push.setLaunchNotification(R"({"alert":"Welcome back","custom":{"url":"https://x.test"}})");
    auto m = push.launchNotification();
    ASSERT_TRUE(m);
    EXPECT_EQ(m->alert, "Welcome back");
    EXPECT_EQ(m->custom["url"], "https://x.test");
    // Bad text also drops the notification set before it, rather than leaving the old one in
    // place.
    push.setLaunchNotification("{not json");
    EXPECT_FALSE(push.launchNotification());
    push.setLaunchNotification(std::nullopt);
    EXPECT_FALSE(push.launchNotification());
}

TEST(SystemLanguage, LocaleVariablesGiveTheLanguagePart) {
    struct Case {
        const char *language, *lcAll, *lcMessages, *lang;
        std::optional<std::string> expected;
    };
    // The first variable that is neither null nor empty decides, in the order of the fields:
    // sv_SE@euro wins over de_DE and gives sv. A list such as fr:en gives its first entry. C or
    // POSIX ends the search with no language, even when a later variable names one.
    const std::vector<Case> cases = {
        {nullptr, nullptr, nullptr, "de_DE.UTF-8", "de"},
        {"fr:en", nullptr, nullptr, "de_DE.UTF-8", "fr"},
        {"", "", "", "nb_NO.UTF-8", "nb"},
        {nullptr, nullptr, "sv_SE@euro", "de_DE", "sv"},
        {nullptr, "nl_NL", nullptr, "de_DE", "nl"},
        {nullptr, "C", nullptr, "de_DE.UTF-8", std::nullopt},
        {nullptr, nullptr, nullptr, "POSIX", std::nullopt},
        {nullptr, nullptr, nullptr, "C.UTF-8", std::nullopt},
        {nullptr, nullptr, nullptr, nullptr, std::nullopt},
        {nullptr, nullptr, nullptr, "", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(languageFromLocale(c.language, c.lcAll, c.lcMessages, c.lang), c.expected)
            << (c.language ? c.language : "-") << " " << (c.lcAll ? c.lcAll : "-") << " "
            << (c.lang ? c.lang : "-");

    useRecordingServices();
    recorders().preferences->systemLanguage = "da";
    EXPECT_EQ(systemLanguage(std::nullopt), "da");
    EXPECT_EQ(systemLanguage(std::string("pt-BR")), "pt-BR") << "an override passes as it stands";
}

TEST(FileAnalytics, OneLinePerEventRotatedAtTheLimitAndNoKey) {
    char tmpl[] = "/tmp/orv-an-XXXXXX";
    const fs::path dir = ::mkdtemp(tmpl);
    // 300 bytes is the limit for each file, not for both. Twenty events overrun it, so the newest
    // lines are in analytics.jsonl and earlier ones in analytics.1.jsonl.
    auto analytics = makeFileAnalytics(dir, 300);
    analytics->start("analytics-key-SECRET");
    for (int i = 0; i < 20; ++i)
        analytics->logEvent("game_event" + std::to_string(i));

    const auto current = readFile(dir / "analytics.jsonl").value_or("");
    const auto older = readFile(dir / "analytics.1.jsonl").value_or("");
    EXPECT_LE(current.size(), 300u);
    EXPECT_FALSE(older.empty());
    EXPECT_LE(older.size(), 300u);
    std::istringstream lines(current);
    std::string line, last;
    while (std::getline(lines, line)) {
        // Throws on a partial line, so rotation must fall between events and never inside one.
        auto j = nlohmann::json::parse(line);
        EXPECT_TRUE(j.contains("t"));
        last = j["event"];
    }
    EXPECT_EQ(last, "game_event19");
    EXPECT_EQ((current + older).find("SECRET"), std::string::npos);
    fs::remove_all(dir);
}

TEST(RecordingServices, EveryScriptedOutcomeArrivesFromALaterFrame) {
    useRecordingServices();
    // Outcomes are scripted through rec and the calls are made through s; both reach the same
    // recorders.
    auto& rec = recorders();
    Services& s = services();

    // Composers: unavailable, cancelled, left open then finished.
    rec.composers->sms.available = false;
    EXPECT_FALSE(s.composers->showSms({"hi", {}}));
    rec.composers->twitter.outcome = "cancelled";
    std::vector<std::string> actions;
    EXPECT_TRUE(s.composers->showTwitter(
        {"t", {"u"}}, [&](const ComposerEvent& e) { actions.push_back(e.action); }));
    EXPECT_TRUE(actions.empty());
    frames();
    EXPECT_EQ(actions, std::vector<std::string>{"cancelled"});
    // No outcome leaves the composer open: three frames add nothing, and the event comes only when
    // finish is called, inside that call.
    rec.composers->mail.outcome = std::nullopt;
    EXPECT_TRUE(
        s.composers->showMail({}, [&](const ComposerEvent& e) { actions.push_back(e.action); }));
    frames();
    EXPECT_EQ(actions.size(), 1u);
    EXPECT_TRUE(rec.composers->finish("mail", "sent"));
    EXPECT_EQ(actions.back(), "sent");
    EXPECT_FALSE(s.composers->showRatingPopup("123"));
    EXPECT_EQ(rec.composers->tweets.size(), 1u);

    // Facebook: login fails, or succeeds and the post fails.
    std::vector<FacebookEvent> fb;
    rec.facebook->loginFails = true;
    s.facebook->login("app", {"publish_stream"}, [&](const FacebookEvent& e) { fb.push_back(e); });
    frames();
    ASSERT_EQ(fb.size(), 1u);
    EXPECT_TRUE(fb[0].isError);
    rec.facebook->loginFails = false;
    rec.facebook->requestFails = true;
    s.facebook->login("app", {"publish_stream"}, [&](const FacebookEvent& e) { fb.push_back(e); });
    s.facebook->request("me/feed", "POST", {{"message", "m"}});
    frames();
    // One event from the failed login, then one each for the second login and its post, in the
    // order asked.
    ASSERT_EQ(fb.size(), 3u);
    EXPECT_FALSE(fb[1].isError);
    EXPECT_EQ(fb[2].type, "request");
    EXPECT_TRUE(fb[2].isError);
    EXPECT_EQ(rec.facebook->requests.at(0).params.at("message"), "m");

    // Adverts: none, then one.
    EXPECT_FALSE(s.adverts->showFullScreen());
    rec.adverts->available = true;
    EXPECT_TRUE(s.adverts->showFullScreen());
    EXPECT_TRUE(s.adverts->showPopup());

    // HTTP: scripted, offline for the outside world.
    rec.http->answer("https://content.test/", 200, R"({"date":"1"})");
    // The scripted address is the start of the one asked for first, so an answer covers what lies
    // beneath it; the second request matches none and gets an error.
    std::vector<HttpResult> got;
    s.http->request({.method = "GET",
                     .url = "https://content.test/pios.txt",
                     .headers = {},
                     .body = {},
                     .form = {}},
                    [&](const HttpResult& r) { got.push_back(r); });
    s.http->request(
        {.method = "GET", .url = "https://elsewhere.test/", .headers = {}, .body = {}, .form = {}},
        [&](const HttpResult& r) { got.push_back(r); });
    EXPECT_TRUE(got.empty());
    frames();
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].response, R"({"date":"1"})");
    EXPECT_TRUE(got[1].isError);
    EXPECT_EQ(trace().linesOfKind("http").size(), 2u);

    // Analytics reach the recording service.
    setAnalyticsPrintOnly(false);
    // The second argument leads in the recorded name: email and share give share_email.
    trackEvent(std::string("email"), "share");
    EXPECT_EQ(rec.analytics->events, std::vector<std::string>{"share_email"});
}

} // namespace
