// A run with a Facebook token and a push token set (and both sent to their
// services, which refuse them repeating them) writes neither, nor the device
// id, anywhere: not in the trace, the log, the analytics, any file it
// leaves, or its standard output and error. (The device id's own file,
// "device-id", is where it is kept.)
#include "../platform/loopback_server.h"
#include "app/desktop_services.h"
#include "tests/startup/app_fixture.h"

#include "platform/push/push.h"
#include "platform/social/facebook.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>

namespace orv {
namespace {

using testing::AppTest;
using testing::LoopbackServer;
namespace http = testing::http;

const std::string kFacebookToken = "EAAGfbtoken0123456789secretXYZ";
const std::string kPushToken = "pushtoken-a1b2c3d4e5f6-secret";

// Standard output and error of this process, caught in a file while it lives.
class CapturedOutput {
public:
    explicit CapturedOutput(const std::filesystem::path& file) : file_(file) {
        std::fflush(stdout);
        std::fflush(stderr);
        fd_ = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        savedOut_ = ::dup(1);
        savedErr_ = ::dup(2);
        ::dup2(fd_, 1);
        ::dup2(fd_, 2);
    }
    ~CapturedOutput() { restore(); }
    std::string text() {
        restore();
        return readFile(file_).value_or("");
    }

private:
    void restore() {
        if (fd_ < 0) return;
        std::fflush(stdout);
        std::fflush(stderr);
        ::dup2(savedOut_, 1);
        ::dup2(savedErr_, 2);
        ::close(savedOut_);
        ::close(savedErr_);
        ::close(fd_);
        fd_ = -1;
    }
    std::filesystem::path file_;
    int fd_ = -1, savedOut_ = -1, savedErr_ = -1;
};

class SecretsTest : public AppTest {};

TEST_F(SecretsTest, TokensAndTheDeviceIdAreNeverWrittenOut) {
    LoopbackServer graph;
    std::string seenAuthorization;
    graph.routes().Get("/me", [&](const http::Request& req, http::Response& res) {
        seenAuthorization = req.get_header_value("Authorization");
        res.set_content(R"({"id": "1"})", "application/json");
    });
    // An error that repeats what it was sent, as some servers do.
    graph.routes().Post("/me/feed", [](const http::Request& req, http::Response& res) {
        res.status = 400;
        res.set_content("bad request, header was " + req.get_header_value("Authorization"),
                        "text/plain");
    });
    // The push service: registration carries the token and the device id;
    // its refusal repeats them.
    std::string registration;
    graph.routes().Post("/json/1.3/registerDevice",
                        [&](const http::Request& req, http::Response& res) {
                            registration = req.body;
                            res.status = 500;
                            res.set_content("cannot register " + req.body, "text/plain");
                        });
    graph.start();

    ::setenv("ORVINDA_FACEBOOK_TOKEN", kFacebookToken.c_str(), 1);
    ::setenv("ORVINDA_PUSH_TOKEN", kPushToken.c_str(), 1);
    DesktopServiceOptions desktop;
    desktop.urlProgram = "true";
    desktop.mailProgram = "true";
    desktop.facebook.graphBase = graph.url("");
    useDesktopServices(desktop);
    trace().clear();

    std::string output;
    std::string deviceId;
    {
        CapturedOutput captured(root / "output.txt");
        LaunchOptions test;
        test.testBuild = true; // diagnostics and printed analytics on: the most a run writes
        test.pushBase = graph.url("");
        start(test);
        deviceId = services().push->deviceId();
        bool loggedIn = false, answered = false;
        services().facebook->login("app", {"publish_actions"}, [&](const FacebookEvent& e) {
            if (e.type == "session") loggedIn = !e.isError;
            if (e.type == "request") answered = true;
        });
        ASSERT_TRUE(testing::pollUntil([] { wait(20); },
                                       [&] { return loggedIn && !registration.empty(); }));
        services().facebook->request("me/feed", "POST", {{"message", "hello"}});
        ASSERT_TRUE(testing::pollUntil([] { wait(20); }, [&] { return answered; }));
        wait(2000);
        endGame();
        output = captured.text();
    }
    ::unsetenv("ORVINDA_FACEBOOK_TOKEN");
    ::unsetenv("ORVINDA_PUSH_TOKEN");
    EXPECT_EQ(seenAuthorization, "Bearer " + kFacebookToken) << "the token reaches the graph";
    ASSERT_EQ(deviceId.size(), 32u);
    EXPECT_NE(registration.find(kPushToken), std::string::npos)
        << "the token reaches the push service";
    EXPECT_NE(registration.find(deviceId), std::string::npos) << "and the device id";

    std::vector<std::pair<std::string, std::string>> written;
    written.emplace_back("standard output and error", output);
    std::string traceText;
    for (const auto& line : trace().lines())
        traceText += line.dump() + "\n";
    written.emplace_back("trace", traceText);
    for (const auto& e : std::filesystem::recursive_directory_iterator(root)) {
        if (!e.is_regular_file() || e.path().filename() == "device-id" ||
            e.path().filename() == "output.txt")
            continue;
        written.emplace_back(e.path().string(), readFile(e.path()).value_or(""));
    }
    EXPECT_GT(written.size(), 3u) << "the run wrote its files";
    for (const auto& [where, text] : written)
        for (const std::string& secret : {kFacebookToken, kPushToken, deviceId})
            EXPECT_EQ(text.find(secret), std::string::npos) << secret << " found in " << where;
}

} // namespace
} // namespace orv
