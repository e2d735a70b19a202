// Link opening and the desktop composers: what reaches the helper programs
// (as separate arguments, never through a shell), what is refused, and the
// in-app Twitter panel.
#include "platform/base/desktop/spawn.h"
#include "platform/base/files.h"
#include "platform/base/trace.h"
#include "platform/engine/engine.h"
#include "platform/net/url.h"
#include "platform/services/recording.h"
#include "platform/social/composers.h"
#include "platform/stage/display.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>

namespace fs = std::filesystem;
using namespace orv;

namespace {

// A stand-in for xdg-open / xdg-email that writes its arguments, one per
// NUL-terminated field, to a file named by its pid in $ORV_ARGV_DIR.
class FakeProgram {
public:
    FakeProgram() {
        char tmpl[] = "/tmp/orv-links-XXXXXX";
        dir_ = ::mkdtemp(tmpl);
        fs::create_directory(dir_ / "argv");
        program_ = dir_ / "fake-helper";
        std::string script =
            "#!/bin/sh\necho noise\necho complaint >&2\nprintf '%s\\0' \"$@\" > "
            "\"$ORV_ARGV_DIR/$$.tmp\" && mv \"$ORV_ARGV_DIR/$$.tmp\" \"$ORV_ARGV_DIR/$$\"\n";
        EXPECT_TRUE(writeFileAtomic(program_, script));
        fs::permissions(program_, fs::perms::owner_all);
        ::setenv("ORV_ARGV_DIR", (dir_ / "argv").c_str(), 1);
    }
    ~FakeProgram() { fs::remove_all(dir_); }
    [[nodiscard]] std::string path() const { return program_.string(); }
    [[nodiscard]] const fs::path& dir() const { return dir_; }

    // The arguments of the next finished run.
    std::vector<std::string> nextArgv() {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (std::chrono::steady_clock::now() < end) {
            for (const auto& e : fs::directory_iterator(dir_ / "argv")) {
                if (e.path().extension() == ".tmp") continue;
                auto text = readFile(e.path()).value_or("");
                fs::remove(e.path());
                std::vector<std::string> out;
                size_t start = 0;
                for (size_t i = 0; i < text.size(); ++i)
                    if (text[i] == '\0') {
                        out.push_back(text.substr(start, i - start));
                        start = i + 1;
                    }
                return out;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        ADD_FAILURE() << "the helper never ran";
        return {};
    }
    [[nodiscard]] bool ranAgain() const { return !fs::is_empty(dir_ / "argv"); }

private:
    fs::path dir_, program_;
};

TEST(Links, OnlyPlainWebAndMailLinksAreOpenable) {
    const std::vector<std::pair<std::string, bool>> cases = {
        {"https://example.test/page?a=1&b=2", true},
        {"http://example.test", true},
        {"HTTPS://EXAMPLE.TEST/", true},
        {"mailto:someone@example.test?subject=Hi", true},
        {"mailto:?to=a@b.test&cc=c@d.test&bcc=e@f.test&subject=S&body=x%3Dy&", true},
        // Mail programs take these as files to send along.
        {"mailto:a@b.test?subject=Hi&attach=/home/me/.ssh/id_rsa", false},
        {"mailto:a@b.test?ATTACHMENT=file:///etc/passwd", false},
        {"mailto:a@b.test?%61ttach=/etc/passwd", false},
        {"mailto:a@b.test?body=hi&x-attach=1", false},
        {"https://x.test/a;b$(touch${IFS}pwned)", true}, // odd but harmless: it is only ever one argument
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"instagram://user?username=someone", false},
        {"itms-apps://itunes.apple.com/app/id123456789", false},
        {"market://details?id=com.example.game", false},
        {"-https://example.test", false},
        {"--help", false},
        {"https://example.test/a b", false},
        {"https://example.test/\n", false},
        {"https://example.test/\x7f", false},
        {"https:example.test", false},
        {"", false},
    };
    for (const auto& [url, ok] : cases) EXPECT_EQ(isOpenableLink(url), ok) << url;
}

TEST(Links, TheDesktopHandsTheLinkOnAsOneArgumentWithoutAShell) {
    FakeProgram fake;
    auto opener = makeDesktopUrlOpener(fake.path());
    const char* cwd = ::getcwd(nullptr, 0);
    ASSERT_EQ(::chdir(fake.dir().c_str()), 0);
    trace().clear();
    for (const std::string url : {"https://x.test/a;b$(touch${IFS}pwned)", "https://x.test/`touch${IFS}pwned`",
                                  "https://x.test/?q=1|touch>pwned&&x", "mailto:a@b.test"}) {
        EXPECT_TRUE(opener->open(url));
        EXPECT_EQ(fake.nextArgv(), std::vector<std::string>{url});
    }
    for (const std::string url : {"file:///etc/passwd", "javascript:alert(1)", "-x", "instagram://x"})
        EXPECT_FALSE(opener->open(url)) << url;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(fake.ranAgain()) << "refused links start nothing";
    EXPECT_FALSE(fs::exists(fake.dir() / "pwned"));
    ASSERT_EQ(::chdir(cwd), 0);
    std::free(const_cast<char*>(cwd));

    const auto lines = trace().linesOfKind("openURL");
    ASSERT_EQ(lines.size(), 8u);
    EXPECT_EQ(lines[0]["url"], "https://x.test/a;b$(touch${IFS}pwned)");
    EXPECT_EQ(lines[0]["opened"], true);
    EXPECT_EQ(lines[4]["opened"], false);

    EXPECT_FALSE(makeDesktopUrlOpener("/no/such/xdg-open")->open("https://example.test"));
}

// What a helper prints, on either stream, lands in the game's log, never
// in the player's terminal; the log starts afresh once it has grown large.
TEST(Links, WhatTheHelperPrintsGoesToTheGamesLog) {
    FakeProgram fake;
    const fs::path log = fake.dir() / "orvinda.log";
    auto opener = makeDesktopUrlOpener(fake.path());
    const auto logged = [&](const std::string& what) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (std::chrono::steady_clock::now() < end) {
            const std::string text = readFile(log).value_or("");
            if (text.find(what) != std::string::npos) return text;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return readFile(log).value_or("");
    };
    setHelperLog(log, 1u << 20);
    ASSERT_TRUE(opener->open("https://x.test/one"));
    (void)fake.nextArgv();
    std::string text = logged("complaint");
    EXPECT_NE(text.find("noise\n"), std::string::npos) << text;
    EXPECT_NE(text.find("complaint\n"), std::string::npos) << text;
    EXPECT_NE(text.find("fake-helper\n"), std::string::npos) << "each run is named: " << text;
    EXPECT_EQ(text.find("x.test"), std::string::npos) << "the link itself is not logged";

    setHelperLog(log, 10); // smaller than what is there
    ASSERT_TRUE(opener->open("https://x.test/two"));
    (void)fake.nextArgv();
    text = logged("complaint");
    EXPECT_EQ(text.find("noise\ncomplaint\n"), text.rfind("noise\ncomplaint\n"))
        << "started afresh: " << text;
    setHelperLog({});
}

TEST(Composers, MailGoesToTheMailProgramFieldByField) {
    FakeProgram fake;
    auto composers = makeDesktopComposers(*services().links, fake.path());
    MailMessage mail;
    mail.to = {""};
    mail.subject = "Help \"me\"; $(rm -rf ~)";
    mail.body = "<p>Which word?</p>\n<b>4 pictures</b>";
    mail.isBodyHtml = true;
    mail.attachment = "/tmp/OrvindaHelp.jpg";
    EXPECT_TRUE(composers->showMail(mail));
    EXPECT_EQ(fake.nextArgv(), (std::vector<std::string>{"--utf8", "--subject", mail.subject, "--body", mail.body,
                                                         "--attach", "/tmp/OrvindaHelp.jpg"}));

    EXPECT_FALSE(makeDesktopComposers(*services().links, "/no/such/xdg-email")->showMail(mail)) << "no mail program: cannot open";
    EXPECT_FALSE(composers->showSms({"text", {}}));
    EXPECT_FALSE(composers->showRatingPopup("123456789"));
}

class TwitterPanel : public ::testing::Test {
protected:
    void SetUp() override {
        useRecordingServices();
        composers_ = makeDesktopComposers(*services().links, "/no/such/xdg-email");
    }
    void TearDown() override {
        composers_.reset();
    }
    static std::shared_ptr<DisplayObject> find(const DisplayObject& from, const std::string& name) {
        if (from.type() != ObjectType::Group) return nullptr;
        for (const auto& c : static_cast<const Group&>(from).children()) {
            if (c->name == name) return c;
            if (auto f = find(*c, name)) return f;
        }
        return nullptr;
    }
    static void tap(const DisplayObject& obj) {
        const Bounds b = obj.contentBounds();
        const float x = (b.xMin + b.xMax) / 2, y = (b.yMin + b.yMax) / 2;
        injectTouch(TouchPhase::Began, x, y);
        injectTouch(TouchPhase::Ended, x, y);
    }
    std::unique_ptr<Composers> composers_;
};

TEST_F(TwitterPanel, SendOpensTheTweetIntentAndReportsSent) {
    int touchedBelow = 0;
    auto below = newRect(nullptr, screenWidth / 2, screenHeight / 2, screenWidth, screenHeight);
    below->setTouchListener([&](const TouchEvent&) { return ++touchedBelow, true; });

    std::vector<std::string> actions;
    TweetMessage tweet{"Four pictures, one word & a 100% free game!", {"https://short.test/tw"}};
    ASSERT_TRUE(composers_->showTwitter(tweet, [&](const ComposerEvent& e) { actions.push_back(e.action); }));
    auto panel = find(stage(), "twitterComposer");
    ASSERT_TRUE(panel);
    std::string shown;
    if (auto t = std::dynamic_pointer_cast<Text>(find(*panel, "twitterText"))) shown = t->text();
    EXPECT_NE(shown.find("Four pictures"), std::string::npos);
    auto link = std::dynamic_pointer_cast<Text>(find(*panel, "twitterLink"));
    ASSERT_TRUE(link);
    EXPECT_EQ(link->text(), "https://short.test/tw");

    injectTouch(TouchPhase::Began, 5, 5); // on the shade, not on a button
    injectTouch(TouchPhase::Ended, 5, 5);
    EXPECT_EQ(touchedBelow, 0);
    EXPECT_TRUE(actions.empty());

    tap(*find(*panel, "twitterSend"));
    EXPECT_EQ(actions, std::vector<std::string>{"sent"});
    EXPECT_TRUE(panel->isRemoved());
    EXPECT_EQ(recorders().links->opened,
              std::vector<std::string>{"https://twitter.com/intent/tweet?text=Four%20pictures%2C%20one%20word%20%26%20a%"
                                       "20100%25%20free%20game%21&url=https%3A%2F%2Fshort.test%2Ftw"});
}

TEST_F(TwitterPanel, CancelReportsCancelledAndOpensNothing) {
    std::vector<std::string> actions;
    ASSERT_TRUE(composers_->showTwitter({"text", {"https://short.test/tw"}},
                                        [&](const ComposerEvent& e) { actions.push_back(e.action); }));
    auto panel = find(stage(), "twitterComposer");
    ASSERT_TRUE(panel);
    tap(*find(*panel, "twitterCancel"));
    EXPECT_EQ(actions, std::vector<std::string>{"cancelled"});
    EXPECT_TRUE(panel->isRemoved());
    EXPECT_TRUE(recorders().links->opened.empty());

    // A second composer while one is open closes the first as cancelled.
    ASSERT_TRUE(composers_->showTwitter({"one", {}}, [&](const ComposerEvent& e) { actions.push_back("1:" + e.action); }));
    ASSERT_TRUE(composers_->showTwitter({"two", {}}, [&](const ComposerEvent& e) { actions.push_back("2:" + e.action); }));
    EXPECT_EQ(actions.back(), "1:cancelled");
    auto second = find(stage(), "twitterComposer");
    ASSERT_TRUE(second);
    tap(*find(*second, "twitterSend"));
    EXPECT_EQ(actions.back(), "2:sent");
    EXPECT_FALSE(find(stage(), "twitterComposer"));
}

} // namespace
