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
#include "platform/stage/keys.h"
#include "tests/platform/recorders.h"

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
    // Sets up a private directory with two parts: the script itself, and argv/, where the runs
    // leave their files. The environment variable is set in this process and reaches the script by
    // inheritance, so the helper has to be started after the constructor has run.
    FakeProgram() {
        // mkdtemp overwrites the six X's in place, so the template must be a writable array and
        // not a string literal.
        char tmpl[] = "/tmp/orv-links-XXXXXX";
        dir_ = ::mkdtemp(tmpl);
        fs::create_directory(dir_ / "argv");
        program_ = dir_ / "fake-helper";
        // printf repeats its format for each argument, so {"a", "b"} is written as a, NUL, b, NUL,
        // and spaces or newlines inside an argument survive. The file is written under a .tmp name
        // and then renamed, so a reader that skips .tmp does not see half a run. The two echo
        // lines give the log test something to find on stdout and on stderr.
        std::string script =
            "#!/bin/sh\necho noise\necho complaint >&2\nprintf '%s\\0' \"$@\" > "
            "\"$ORV_ARGV_DIR/$$.tmp\" && mv \"$ORV_ARGV_DIR/$$.tmp\" \"$ORV_ARGV_DIR/$$\"\n";
        EXPECT_TRUE(writeFileAtomic(program_, script));
        // The script is started by its path, so it needs the execute bit as well as its #! line.
        fs::permissions(program_, fs::perms::owner_all);
        ::setenv("ORV_ARGV_DIR", (dir_ / "argv").c_str(), 1);
    }
    ~FakeProgram() { fs::remove_all(dir_); }
    [[nodiscard]] std::string path() const { return program_.string(); }
    [[nodiscard]] const fs::path& dir() const { return dir_; }

    // The arguments of the next finished run.
    std::vector<std::string> nextArgv() {
        // The helper runs as a process of its own and may finish after open() has returned, so
        // this polls for up to five real seconds.
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (std::chrono::steady_clock::now() < end) {
            // Directory order is unspecified. With two finished runs waiting, either could be
            // returned first, so the tests collect one run before they start the next.
            for (const auto& e : fs::directory_iterator(dir_ / "argv")) {
                if (e.path().extension() == ".tmp") continue;
                auto text = readFile(e.path()).value_or("");
                // Taking the file away makes the following call wait for a new run, and lets
                // ranAgain() report just the runs that nobody has collected.
                fs::remove(e.path());
                std::vector<std::string> out;
                // Splits at each NUL: "--body\0Hi\0" gives {"--body", "Hi"}. An empty argument is
                // kept as an empty string, and bytes after the last NUL would be dropped.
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
        // Records the failure without ending the test. The caller gets an empty list, so its own
        // comparison fails too, and an .at() on the result throws.
        ADD_FAILURE() << "the helper never ran";
        return {};
    }
    // Counts .tmp files as well, so a run that has begun but not finished is also noticed.
    [[nodiscard]] bool ranAgain() const { return !fs::is_empty(dir_ / "argv"); }

private:
    fs::path dir_, program_;
};

TEST(Links, OnlyPlainWebAndMailLinksAreOpenable) {
    // The mail cases look at field names after decoding and without regard to case: %61 is "a", so
    // %61ttach reads as attach, and x-attach is refused too. An encoded "=" in a value (x%3Dy) and
    // a trailing "&" do no harm. The last web cases cover a space, control characters and a scheme
    // without its "//".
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
        {"https://x.test/a;b$(touch${IFS}pwned)",
         true}, // odd but harmless: it is only ever one argument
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
    for (const auto& [url, ok] : cases)
        EXPECT_EQ(isOpenableLink(url), ok) << url;
}

TEST(Links, TheDesktopHandsTheLinkOnAsOneArgumentWithoutAShell) {
    FakeProgram fake;
    auto opener = makeDesktopUrlOpener(fake.path());
    // With a null buffer the C library allocates the string itself, so it has to be freed at the
    // end of the test.
    const char* cwd = ::getcwd(nullptr, 0);
    // The links below would create a file named pwned in the current directory if a shell ever
    // read them. Working inside the helper's directory gives that file a known place to be looked
    // for, and its cleanup would take it away.
    ASSERT_EQ(::chdir(fake.dir().c_str()), 0);
    // The trace is shared, so lines from earlier tests must go before the openURL lines are
    // counted below.
    trace().clear();
    for (const std::string url :
         {"https://x.test/a;b$(touch${IFS}pwned)", "https://x.test/`touch${IFS}pwned`",
          "https://x.test/?q=1|touch>pwned&&x", "mailto:a@b.test"}) {
        EXPECT_TRUE(opener->open(url));
        // Comparing with a list of one element shows both that the link arrived unchanged and that
        // nothing was split off or added. Waiting here also ties each run to its own link.
        EXPECT_EQ(fake.nextArgv(), std::vector<std::string>{url});
    }
    for (const std::string url :
         {"file:///etc/passwd", "javascript:alert(1)", "-x", "instagram://x"})
        EXPECT_FALSE(opener->open(url)) << url;
    // A helper started by mistake would need a moment to leave its file, so the check that nothing
    // ran waits a little first.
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

    // An acceptable link still gives false when the program itself cannot be started.
    EXPECT_FALSE(makeDesktopUrlOpener("/no/such/xdg-open")->open("https://example.test"));
}

// What a helper prints, on either stream, lands in the game's log, never
// in the player's terminal; the log starts afresh once it has grown large.
TEST(Links, WhatTheHelperPrintsGoesToTheGamesLog) {
    FakeProgram fake;
    const fs::path log = fake.dir() / "orvinda.log";
    auto opener = makeDesktopUrlOpener(fake.path());
    // Polls until the text shows up in the log and returns the whole log. After five seconds it
    // returns whatever is there, so the failing expectation can print it.
    const auto logged = [&](const std::string& what) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (std::chrono::steady_clock::now() < end) {
            const std::string text = readFile(log).value_or("");
            if (text.find(what) != std::string::npos) return text;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return readFile(log).value_or("");
    };
    // A limit of 1,048,576, far more than one run writes, so the first run is simply added to the
    // log.
    setHelperLog(log, 1u << 20);
    ASSERT_TRUE(opener->open("https://x.test/one"));
    (void)fake.nextArgv();
    // The script prints noise before complaint, so waiting for the second word means both should
    // be there.
    std::string text = logged("complaint");
    EXPECT_NE(text.find("noise\n"), std::string::npos) << text;
    EXPECT_NE(text.find("complaint\n"), std::string::npos) << text;
    EXPECT_NE(text.find("fake-helper\n"), std::string::npos) << "each run is named: " << text;
    EXPECT_EQ(text.find("x.test"), std::string::npos) << "the link itself is not logged";

    // One run's output alone, "noise\ncomplaint\n", is 16 characters, so the log is already past a
    // limit of 10 when the next helper starts.
    setHelperLog(log, 10); // smaller than what is there
    ASSERT_TRUE(opener->open("https://x.test/two"));
    (void)fake.nextArgv();
    text = logged("complaint");
    // The first and the last match being at the same place means the pair does not occur twice, as
    // it would if the second run had been added to the first.
    EXPECT_EQ(text.find("noise\ncomplaint\n"), text.rfind("noise\ncomplaint\n"))
        << "started afresh: " << text;
    // The log setting outlives this test, so it is emptied before the directory it points into is
    // removed.
    setHelperLog({});
}

TEST(Composers, MailGoesToTheMailProgramFieldByField) {
    FakeProgram fake;
    auto composers = makeDesktopComposers(*services().links, fake.path());
    MailMessage mail;
    // A single empty recipient: the expected arguments below hold no address at all, so an empty
    // one must be left out and not passed as an empty argument.
    mail.to = {""};
    // Quotes and $(...) would be changed by a shell; the subject has to come out exactly as it
    // went in.
    mail.subject = "Help \"me\"; $(rm -rf ~)";
    mail.body = "<p>Which word?</p>\n<b>4 pictures</b>";
    mail.isBodyHtml = true;
    mail.attachment = "/tmp/OrvindaHelp.jpg";
    EXPECT_TRUE(composers->showMail(mail));
    // Desktop mail programs show HTML as its markup: the body goes as plain text.
    EXPECT_EQ(fake.nextArgv(), (std::vector<std::string>{"--utf8", "--subject", mail.subject,
                                                         "--body", "Which word?\n4 pictures",
                                                         "--attach", "/tmp/OrvindaHelp.jpg"}));
    mail.isBodyHtml = false;
    EXPECT_TRUE(composers->showMail(mail));
    // Index 4 is the body, after --utf8, --subject, the subject and --body. The tags now stay in
    // the text because the mail no longer says it is HTML.
    EXPECT_EQ(fake.nextArgv().at(4), mail.body) << "a plain body goes as it is";

    EXPECT_FALSE(makeDesktopComposers(*services().links, "/no/such/xdg-email")->showMail(mail))
        << "no mail program: cannot open";
    // The desktop composers have no way to send a text message or show a rating popup, so both
    // calls answer false.
    EXPECT_FALSE(composers->showSms({"text", {}}));
    EXPECT_FALSE(composers->showRatingPopup("123456789"));
}

TEST(Composers, AnHtmlMailBodyBecomesPlainTextWithEachLinkOnALineOfItsOwn) {
    // A link is replaced by its address, its words are dropped and mailto: is cut off. Runs of
    // white space become one space, and a space next to &nbsp; counts as one run. An entity that
    // is unknown or lacks its semicolon stays as written, and a "<" followed by a space does not
    // start a tag.
    const std::vector<std::pair<std::string, std::string>> cases = {
        // The help request as the question screen writes it.
        {"Which word is it? Help me! Get Orvinda at <a "
         "href=\"https://orvinda.example/app?a=1&amp;b=2\">"
         "https://orvinda.example/app?a=1&amp;b=2</a> now!",
         "Which word is it? Help me! Get Orvinda at\nhttps://orvinda.example/app?a=1&b=2\nnow!"},
        {"<a href='https://x.test'>press here</a>", "https://x.test"}, // the address, not the words
        {"<A HREF=\"mailto:me@x.test\">write</A>", "me@x.test"},
        {"one<br>two<br/>three<BR />four", "one\ntwo\nthree\nfour"},
        {"<p>First</p><p>Second</p>", "First\n\nSecond"},
        {"  lots   of\n\tspace  ", "lots of space"},
        {"Tom &amp; Jerry &lt;3 &quot;quoted&quot; &#39;s&#x27; caf&#233; &nbsp;x",
         "Tom & Jerry <3 \"quoted\" 's' café x"},
        {"&unknown; &amp stays", "&unknown; &amp stays"},
        {"<b>bold</b> and <i>italic</i>", "bold and italic"},
        {"a < b", "a < b"},
        {"", ""},
    };
    for (const auto& [html, text] : cases)
        EXPECT_EQ(htmlToPlainText(html), text) << html;
}

// A helper that does what xdg-open and xdg-email do on a machine without a
// browser or mail program: complain and end with status 3.
class FailingProgram {
public:
    // Makes two scripts: one that just ends with status 3, and one that prints the value of
    // ANSWER, standing in for the question which program handles mail.
    FailingProgram() {
        char tmpl[] = "/tmp/orv-fails-XXXXXX";
        dir_ = ::mkdtemp(tmpl);
        program_ = dir_ / "no-method";
        EXPECT_TRUE(writeFileAtomic(program_, "#!/bin/sh\nexit 3\n"));
        fs::permissions(program_, fs::perms::owner_all);
        answer_ = dir_ / "answer";
        EXPECT_TRUE(writeFileAtomic(answer_, "#!/bin/sh\necho \"$ANSWER\"\n"));
        fs::permissions(answer_, fs::perms::owner_all);
    }
    ~FailingProgram() { fs::remove_all(dir_); }
    [[nodiscard]] std::string path() const { return program_.string(); }
    // A mail handler query that answers `text`.
    [[nodiscard]] std::vector<std::string> query(const std::string& text) const {
        // env sets ANSWER for that one run, so several queries with different answers can exist
        // side by side without touching the test's own environment. An empty text prints a blank
        // line and still ends with success.
        return {"env", "ANSWER=" + text, answer_.string()};
    }

private:
    fs::path dir_, program_, answer_;
};

// Keeps the failures in the order they are heard, so the size shows how many there were and back()
// which came last.
struct HandOffLog final : HandOffListener {
    std::vector<HandOff> failed;
    void handOffFailed(HandOff to) override { failed.push_back(to); }
};

// Frames until `n` failures are heard (the helper ends in its own time).
void framesUntil(const HandOffLog& log, std::size_t n) {
    // Gives up quietly after five seconds; the callers compare the log afterwards, and that is
    // where a missing failure shows.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (log.failed.size() < n && std::chrono::steady_clock::now() < end) {
        // A frame moves game time on by about 16.7 ms while the loop sleeps 2 ms, because the
        // helper runs in real time and needs some of it to end.
        advanceFrame(1000.0 / 60);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

TEST(Links, AHelperThatFindsNothingToShowWithIsHeardAsAFailureOfItsKind) {
    FailingProgram fails;
    HandOffLog log;
    auto opener = makeDesktopUrlOpener(fails.path());
    opener->addHandOffListener(log);
    trace().clear();
    // True means just that the helper started. Its exit status 3 comes later and is heard through
    // the listener, so a true result can still be followed by a failure.
    EXPECT_TRUE(opener->open("https://example.test/a")); // handed on: it started
    framesUntil(log, 1);
    EXPECT_EQ(log.failed, std::vector<HandOff>{HandOff::Browser});
    // The scheme counts in any case: MAILTO: is reported as a mail failure, not a browser one.
    EXPECT_TRUE(opener->open("MAILTO:a@b.test"));
    framesUntil(log, 2);
    EXPECT_EQ(log.failed, (std::vector<HandOff>{HandOff::Browser, HandOff::Mail}));
    EXPECT_FALSE(opener->open("instagram://user?username=x")) << "refused, not failed";
    auto missing = makeDesktopUrlOpener("/no/such/xdg-open");
    missing->addHandOffListener(log);
    // Here open() itself returns false, and the failure is already in the log without a frame
    // having run, since there is no process to wait for.
    EXPECT_FALSE(missing->open("https://example.test"));
    EXPECT_EQ(log.failed.size(), 3u) << "no program at all: nothing could show it either";
    EXPECT_EQ(trace().linesOfKind("handOffFailed").at(0)["to"], "browser");

    // The query names a handler, yet the mail program ends with status 3, so the failure comes
    // from the helper and not from the query.
    auto composers =
        makeDesktopComposers(*opener, fails.path(), fails.query("thunderbird.desktop"));
    composers->addHandOffListener(log);
    MailMessage mail;
    mail.body = "Hi";
    EXPECT_TRUE(composers->showMail(mail));
    framesUntil(log, 4);
    EXPECT_EQ(log.failed.back(), HandOff::Mail);
    // Ten more frames give a repeated report the chance to turn up; the count must stay at four.
    for (int i = 0; i < 10; ++i)
        advanceFrame(1000.0 / 60);
    EXPECT_EQ(log.failed.size(), 4u) << "each failure is heard once";
    // The log was handed to all three objects, and each has to let go of it separately.
    missing->removeHandOffListener(log);
    opener->removeHandOffListener(log);
    composers->removeHandOffListener(log);
}

TEST(Composers, MailCanWorkHereOnlyWithAMailHandlerAndSmsNever) {
    FailingProgram fails;
    // Mail counts as possible if the query runs, succeeds and prints something. The four rows fail
    // one condition at a time: a good answer, an empty answer, exit status 3, and a program that
    // does not exist.
    const struct {
        std::vector<std::string> query;
        bool mail;
    } cases[] = {
        {fails.query("thunderbird.desktop"), true},
        {fails.query(""), false},       // asked, nothing registered
        {{fails.path()}, false},        // the query fails
        {{"/no/such/xdg-mime"}, false}, // nothing to ask
    };
    for (const auto& c : cases) {
        // The mail program is only named here. canWorkHere() is all that is asked, so no mail is
        // handed to it.
        auto composers = makeDesktopComposers(*services().links, "xdg-email", c.query);
        EXPECT_EQ(composers->canWorkHere(Composer::Mail), c.mail) << c.query.back();
        EXPECT_TRUE(composers->canWorkHere(Composer::Twitter)) << "the in-app panel";
        EXPECT_FALSE(composers->canWorkHere(Composer::Sms));
    }
}

class TwitterPanel : public ::testing::Test {
protected:
    void SetUp() override {
        // Must come before the composers are made: they are given the links service in place at
        // that moment, and the tests read what it recorded instead of opening a browser.
        useRecordingServices();
        composers_ = makeDesktopComposers(*services().links, "/no/such/xdg-email");
    }
    // The composers were given a reference to this test's links service, so they go before the
    // next SetUp installs services again.
    void TearDown() override { composers_.reset(); }
    // Searches the children depth first and returns the first match, or null. The starting
    // object's own name is not compared, and anything that is not a group ends the search.
    static std::shared_ptr<DisplayObject> find(const DisplayObject& from, const std::string& name) {
        if (from.type() != ObjectType::Group) return nullptr;
        for (const auto& c : static_cast<const Group&>(from).children()) {
            if (c->name == name) return c;
            if (auto f = find(*c, name)) return f;
        }
        return nullptr;
    }
    // Touches the middle of the object's bounds, beginning and ending at the same point, so the
    // touch goes through the stage as a player's would instead of calling a listener directly.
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
    // Covers the whole screen and is made before the panel, so it lies underneath and would count
    // any touch the panel let through.
    auto below = newRect(nullptr, screenWidth / 2, screenHeight / 2, screenWidth, screenHeight);
    below->setTouchListener([&](const TouchEvent&) { return ++touchedBelow, true; });

    std::vector<std::string> actions;
    TweetMessage tweet{"Four pictures, one word & a 100% free game!", {"https://short.test/tw"}};
    ASSERT_TRUE(composers_->showTwitter(
        tweet, [&](const ComposerEvent& e) { actions.push_back(e.action); }));
    auto panel = find(stage(), "twitterComposer");
    ASSERT_TRUE(panel);
    std::string shown;
    // The cast of a null pointer is null, so a missing text leaves shown empty and fails the next
    // check instead of crashing.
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
    // The test's own shared pointer keeps the panel object alive, so it can still be asked after
    // it has left the stage.
    EXPECT_TRUE(panel->isRemoved());
    // Text and link are encoded separately: the "&" in the text becomes %26 and its "%" becomes
    // %25, so neither can be taken for part of the address's own syntax.
    EXPECT_EQ(recorders().links->opened,
              std::vector<std::string>{
                  "https://twitter.com/intent/tweet?text=Four%20pictures%2C%20one%20word%20%26%20a%"
                  "20100%25%20free%20game%21&url=https%3A%2F%2Fshort.test%2Ftw"});
}

TEST_F(TwitterPanel, CancelReportsCancelledAndOpensNothing) {
    std::vector<std::string> actions;
    ASSERT_TRUE(
        composers_->showTwitter({"text", {"https://short.test/tw"}},
                                [&](const ComposerEvent& e) { actions.push_back(e.action); }));
    auto panel = find(stage(), "twitterComposer");
    ASSERT_TRUE(panel);
    tap(*find(*panel, "twitterCancel"));
    EXPECT_EQ(actions, std::vector<std::string>{"cancelled"});
    EXPECT_TRUE(panel->isRemoved());
    EXPECT_TRUE(recorders().links->opened.empty());

    // A second composer while one is open closes the first as cancelled.
    ASSERT_TRUE(composers_->showTwitter(
        {"one", {}}, [&](const ComposerEvent& e) { actions.push_back("1:" + e.action); }));
    // The prefixes 1: and 2: tell the two callbacks apart. The first one is called during this
    // call, so its "cancelled" is already the latest entry when it returns.
    ASSERT_TRUE(composers_->showTwitter(
        {"two", {}}, [&](const ComposerEvent& e) { actions.push_back("2:" + e.action); }));
    EXPECT_EQ(actions.back(), "1:cancelled");
    auto second = find(stage(), "twitterComposer");
    ASSERT_TRUE(second);
    tap(*find(*second, "twitterSend"));
    EXPECT_EQ(actions.back(), "2:sent");
    // Nothing by that name remains, so the first panel was taken off the stage as well as the
    // second.
    EXPECT_FALSE(find(stage(), "twitterComposer"));
}

// Keys typed into the open panel, one character or key name at a time.
void type(const std::vector<std::string>& keys) {
    // Each element is one key press, whether it is a name such as "Left" or a character of several
    // bytes.
    for (const auto& k : keys)
        dispatchKey(k);
}

TEST_F(TwitterPanel, TheKeysEditTheTextByWholeCharactersAndCtrlReturnSendsWhatWasWritten) {
    orv::testing::KeyLog game; // the game's keys hear nothing while the panel is open
    std::vector<std::string> actions;
    const std::vector<std::string> links = {"https://short.test/tw"};
    ASSERT_TRUE(composers_->showTwitter(
        {"Grüße!", links}, [&](const ComposerEvent& e) { actions.push_back(e.action); }));
    auto panel = find(stage(), "twitterComposer");
    ASSERT_TRUE(panel);
    // Into the middle, over a letter of two bytes, and at both ends.
    type({"Left",   "Left", "Left",   "Backspace", "ö",    "Right", "Delete",
          "Delete", "Home", "Delete", "¡",         "G",    "End",   "Right",
          "Delete", " ",    "z",      "Backspace", "🙂", "Escape"});
    // Escape cancelled: what was written is not sent.
    EXPECT_EQ(actions, std::vector<std::string>{"cancelled"});
    EXPECT_TRUE(panel->isRemoved());
    EXPECT_TRUE(recorders().links->opened.empty());
    // The Escape that closed the panel is not passed on to the game either; the next one is the
    // first it hears.
    EXPECT_TRUE(game.keys.empty());
    dispatchKey("Escape"); // the keys are the game's again
    EXPECT_EQ(game.keys, std::vector<std::string>{"Escape"});

    ASSERT_TRUE(composers_->showTwitter(
        {"Grüße!", links}, [&](const ComposerEvent& e) { actions.push_back(e.action); }));
    // From the end, three Lefts stop after "Grü"; Backspace and ö give "Grö", Right passes ß, and
    // two Deletes take "e!". Home and Delete remove G, then ¡ and G go in front: "¡Größ". At the
    // end Right and Delete do nothing, z is typed and removed, and the result is "¡Größ 🙂". Return
    // and PageUp add nothing to it.
    type({"Left",   "Left", "Left",   "Backspace", "ö",    "Right",  "Delete",
          "Delete", "Home", "Delete", "¡",         "G",    "End",    "Right",
          "Delete", " ",    "z",      "Backspace", "🙂", "Return", "PageUp"});
    // The one entry is the "cancelled" from the first half of the test.
    EXPECT_EQ(actions.size(), 1u) << "Return alone sends nothing";
    auto caret = find(stage(), "twitterCaret");
    ASSERT_TRUE(caret);
    dispatchKey("Ctrl+Return");
    EXPECT_EQ(actions.back(), "sent");
    EXPECT_EQ(recorders().links->opened,
              std::vector<std::string>{tweetIntentUrl({"¡Größ 🙂", links})});
    EXPECT_FALSE(find(stage(), "twitterComposer"));
}

TEST_F(TwitterPanel, TypingStopsAtTheLengthOfATweetAndTheCountSaysWhatIsLeft) {
    // Looks the counter up afresh at each call, because every showTwitter() builds a new panel;
    // "none" means there is no counter on the stage.
    auto count = [this] {
        auto t = std::dynamic_pointer_cast<Text>(find(stage(), "twitterCount"));
        return t ? t->text() : std::string("none");
    };
    // The link takes 24 of the 280 characters although the address has 21, so its cost is not its
    // own length.
    const struct {
        std::vector<std::string> urls;
        std::size_t room; // characters of text a tweet has room for
    } cases[] = {{{"https://short.test/tw"}, 256}, {{}, 280}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.room);
        // Four short of full, in letters of two bytes.
        std::string text;
        // Stops at room minus 4, which is 252 or 276 letters. They take twice as many bytes, so a
        // count made in bytes would be far below zero and not 4.
        for (std::size_t i = 0; i + 4 < c.room; ++i)
            text += "é";
        ASSERT_TRUE(composers_->showTwitter({text, c.urls}));
        EXPECT_EQ(count(), "4");
        // a, €, b and c fill the four places left; d and e are dropped.
        type({"a", "€", "b", "c", "d", "e"});
        EXPECT_EQ(count(), "0");
        // The c out and a € in its place; then the b before it out.
        type({"Backspace", "€", "Left", "Backspace"});
        // From "a€bc": Backspace removes c, € gives "a€b€", Left steps back over that €, and
        // Backspace removes b. That leaves "a€€", three of the four places.
        EXPECT_EQ(count(), "1");
        // One place is free, so a key that was accepted would bring the count to 0. These are
        // turned away for what they are and not for lack of room.
        type({"\t", "\x01", "\xC3", "ab", "\xE2\x82"}); // none is one whole character
        EXPECT_EQ(count(), "1");
        dispatchKey("Ctrl+Return");
        EXPECT_EQ(recorders().links->opened.back(), tweetIntentUrl({text + "a€€", c.urls}));
    }
    // A text given longer than a tweet is kept whole and can only shrink.
    ASSERT_TRUE(composers_->showTwitter({std::string(290, 'x'), {}}));
    // 280 less 290 is -10: the counter goes below zero instead of the text being cut.
    EXPECT_EQ(count(), "-10");
    // The y is refused because the text is already over the limit, while Backspace still works:
    // 289 characters, 9 too many.
    type({"y", "Backspace"});
    EXPECT_EQ(count(), "-9");
    // Closes the panel so that it does not stay open, holding the keys, when the test ends.
    dispatchKey("Escape");
}

} // namespace
