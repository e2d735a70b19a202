// Push messages as a player meets them: asked with an alert while playing,
// acted on at once when they opened the app, and what each action does.
#include "platform/services/recording.h"
#include "platform/stage/alert.h"
#include "tests/play/game_fixture.h"

namespace orv::testing {
namespace {

// Brings push messages to a running or starting game and checks what follows in the trace, the
// sounds, the pop-ups and the reveal count. The helper bring decides the way in: a launch message
// travels as JSON text in the launch options, the other arrivals start the game first, perhaps
// suspend and resume it, and then deliver. Whether an alert asks first depends on the time since
// the launch or the return, so the waits are part of what is tested. Tests that deliver several
// messages clear the trace between cases, so that counts belong to a single message.
const std::string kPage = "https://maker.example/news";

class PushMessages : public GameTest {
protected:
    // The two resumed arrivals wait 1500 and 2100 ms after the return. The first is expected to
    // act at once and the second to ask, so the limit lies between them.
    enum class Arrival { InUseAccepted, InUseCancelled, AtLaunch, JustResumed, ResumedLongAgo };

    // `custom` holds the actions. message({}) passes a null value there, which makes a message
    // without any action.
    static nlohmann::json message(nlohmann::json custom) {
        return {{"alert", "Three free reveals!"}, {"custom", std::move(custom)}};
    }
    // The push events so far, without their group.
    static std::vector<std::string> pushEvents() {
        std::vector<std::string> out;
        for (const auto& l : trace().linesOfKind("analytics")) {
            const std::string e = l.value("event", "");
            // rfind from position 0 is a prefix test, and 5 is the length of "push_":
            // "push_url_alert" becomes "url_alert", and other analytics events are left out.
            if (e.rfind("push_", 0) == 0) out.push_back(e.substr(5));
        }
        return out;
    }
    static std::vector<std::string> opened() {
        std::vector<std::string> out;
        for (const auto& l : trace().linesOfKind("openURL"))
            out.push_back(l.value("url", ""));
        return out;
    }

    // Starts the game and brings `m` in the way `how` says; the reveals
    // counted right before the message are kept in `before`.
    void bring(Arrival how, const nlohmann::json& m) {
        // The launch message is handled as part of the start, so the trace is not cleared on this
        // path: that would drop the very events the test compares.
        if (how == Arrival::AtLaunch) {
            LaunchOptions o;
            o.notification = m.dump();
            start(o);
            watchPopups();
            before = game().db.getReveals();
            wait(700);
            return;
        }
        startGameAt(1);
        watchPopups();
        before = game().db.getReveals();
        if (how == Arrival::JustResumed || how == Arrival::ResumedLongAgo) {
            dispatchSystemEvent("applicationSuspend");
            dispatchSystemEvent("applicationResume");
            wait(how == Arrival::JustResumed ? 1500 : 2100);
        }
        // Drops what the start and the return recorded, so that the trace holds this message
        // alone.
        trace().clear();
        ASSERT_TRUE(deliverNotification(m));
        if (how == Arrival::InUseAccepted || how == Arrival::InUseCancelled) {
            // Buttons are counted from 1: Cancel is 1 and OK is 2, in the order of the alert's
            // "buttons" list.
            EXPECT_TRUE(pressAlertButton(how == Arrival::InUseAccepted ? 2 : 1));
        }
    }
    // emplace ends an earlier watch before it begins the new one.
    void watchPopups() { popups.emplace(); }

    int before = 0;
    std::optional<PopupWatch> popups; // from the start of the run
};

TEST_F(PushMessages, InUseItAsksFirstOtherwiseItActsAtOnce) {
    struct Case {
        const char* what;
        Arrival how;
        std::vector<std::string> events;
        bool acts;
    };
    // The events of a question nobody has answered yet.
    const std::vector<std::string> asked = {"remoteDataReceived", "showAlert"};
    const Case cases[] = {
        {"accepted in the alert",
         Arrival::InUseAccepted,
         {"remoteDataReceived", "showAlert", "pushaction_alert", "url_alert", "openUrl",
          "rate_alert", "coins_alert"},
         true},
        {"cancelled in the alert",
         Arrival::InUseCancelled,
         {"remoteDataReceived", "showAlert", "cancelPressedAlert"},
         false},
        {"opened the app",
         Arrival::AtLaunch,
         {"launchArgs", "pushaction_regular", "url_regular", "openUrl", "rate_regular",
          "coins_regular"},
         true},
        {"tapped while in the background",
         Arrival::JustResumed,
         {"remoteDataReceived", "pushaction_regular", "url_regular", "openUrl", "rate_regular",
          "coins_regular"},
         true},
        {"arrived well after a return", Arrival::ResumedLongAgo, asked, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        popups.reset();
        // One message carries all three actions, so the event lists above also fix their order:
        // link, rating, coins.
        bring(c.how, message({{"url", kPage}, {"rate", true}, {"coins", 3}}));

        const bool inUse = c.how == Arrival::InUseAccepted || c.how == Arrival::InUseCancelled ||
                           c.how == Arrival::ResumedLongAgo;
        const auto alerts = trace().linesOfKind("alert");
        // An ASSERT, because the lines below index the first alert.
        ASSERT_EQ(alerts.size(), inUse ? 1u : 0u);
        if (inUse) {
            EXPECT_EQ(alerts[0]["title"], "Orvinda");
            EXPECT_EQ(alerts[0]["message"], "Three free reveals!");
            EXPECT_EQ(alerts[0]["buttons"], nlohmann::json::array({"Cancel", "OK"}));
        }
        EXPECT_EQ(sounds("pushsound"), inUse ? 1 : 0);
        EXPECT_EQ(pushEvents(), c.events);
        const auto links = opened();
        // The page and the review page both end up among the opened links, so each is counted by
        // its own address.
        EXPECT_EQ(std::count(links.begin(), links.end(), kPage), c.acts ? 1 : 0);
        EXPECT_EQ(events("rate_rateOpened_push"), c.acts ? 1 : 0);
        EXPECT_EQ(std::count(links.begin(), links.end(), game().rules.rateLink), c.acts ? 1 : 0)
            << "no rating pop-up here: the review page";

        // The reveals come three seconds later, with the coin sound and the notice.
        wait(2200);
        // Still nothing. A launch message has already had 700 ms in bring, so it stands at 2900 ms
        // here and the others at 2200; the next 900 ms take them to 3800 and 3100, past the three
        // seconds.
        EXPECT_EQ(game().db.getReveals(), before);
        wait(900);
        EXPECT_EQ(game().db.getReveals(), before + (c.acts ? 3 : 0));
        EXPECT_EQ(sounds("ka_ching"), c.acts ? 1 : 0);
        EXPECT_EQ(popups->seen(),
                  c.acts ? std::vector<std::string>{"reveal 3"} : std::vector<std::string>{});
        // This arrival leaves its alert unanswered, so it is closed before the game ends.
        if (c.how == Arrival::ResumedLongAgo) cancelOpenAlert();
        endGame();
        nextRun();
        // Cleared after the game has ended, so nothing of this run reaches a following AtLaunch
        // case, which doesn't clear the trace itself.
        trace().clear();
    }
}

TEST_F(PushMessages, TheLaunchFlagHoldsForTenSeconds) {
    LaunchOptions o;
    // A message with no action: all it does here is set the launch flag.
    o.notification = message({}).dump();
    start(o);
    EXPECT_TRUE(game().options.pushItWasSuspended);
    // 9900 ms keeps just within the ten seconds; the 200 ms further down bring the total to 10100,
    // just past them.
    wait(9900);
    EXPECT_TRUE(game().options.pushItWasSuspended);
    ASSERT_TRUE(deliverNotification(message({{"coins", 1}})));
    EXPECT_EQ(events("push_showAlert"), 0) << "still within the launch: acts at once";
    wait(200);
    EXPECT_FALSE(game().options.pushItWasSuspended);
    ASSERT_TRUE(deliverNotification(message({{"coins", 1}})));
    EXPECT_EQ(events("push_showAlert"), 1);
}

TEST_F(PushMessages, OnlyAPositiveWholeCoinsValueBelowAThousandGrants) {
    struct Case {
        nlohmann::json coins;
        int granted;
    };
    // 999 is the last value that grants and 1000 the first that doesn't. 3.0 is whole and counts,
    // while "3", true and null are not numbers. The two largest don't fit an int, so the range has
    // to be checked before any narrowing.
    const Case cases[] = {
        {1, 1},   {999, 999}, {3.0, 3},     {0, 0},    {-2, 0},   {2.5, 0},
        {"3", 0}, {true, 0},  {nullptr, 0}, {1000, 0}, {1e12, 0}, {18446744073709551615ull, 0},
    };
    startGameAt(1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.coins.dump());
        trace().clear();
        const int start = game().db.getReveals();
        // The return makes the message act at once, so there is no alert to answer and the event
        // ends in "_regular".
        dispatchSystemEvent("applicationSuspend");
        dispatchSystemEvent("applicationResume");
        ASSERT_TRUE(deliverNotification(message({{"coins", c.coins}})));
        wait(3100);
        // Compared with the count at the start of the case, because grants add up over the loop.
        EXPECT_EQ(game().db.getReveals() - start, c.granted);
        EXPECT_EQ(events("push_coins_regular"), c.granted ? 1 : 0);
        EXPECT_EQ(sounds("ka_ching"), c.granted ? 1 : 0);
    }
}

TEST_F(PushMessages, OnlyWebAndMailLinksAreOpened) {
    struct Case {
        nlohmann::json url;
        bool opens;
    };
    const Case cases[] = {
        {kPage, true},
        {"mailto:news@maker.example", true},
        {"HTTP://maker.example/x", true},
        {"javascript:alert(1)", false},
        {"file:///etc/passwd", false},
        {"-oProxyCommand=x", false},
        {"itms-apps://store.example/app", false},
        {"https://maker.example/a b", false},
        {"", false},
        {42, false},
    };
    startGameAt(1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url.dump());
        trace().clear();
        ASSERT_TRUE(deliverNotification(message({{"url", c.url}})));
        ASSERT_TRUE(pressAlertButton(2));
        EXPECT_EQ(events("push_url_alert"), c.opens ? 1 : 0);
        const auto links = opened();
        // get<std::string> runs for the opening cases alone; on the number 42 it would throw.
        EXPECT_EQ(links, c.opens ? std::vector<std::string>{c.url.get<std::string>()}
                                 : std::vector<std::string>{});
        EXPECT_FALSE(game().options.theCurrentPushUrl);
    }
}

TEST_F(PushMessages, ALaterMessageWithoutALinkLeavesTheDefaultPage) {
    startGameAt(1);
    trace().clear();
    ASSERT_TRUE(deliverNotification(message({{"url", kPage}})));
    // The link waits in one shared option, not with its alert. This message has none and empties
    // the option, so accepting the first alert finds no link and opens the default page.
    ASSERT_TRUE(deliverNotification(message({{"rate", false}})));
    EXPECT_FALSE(game().options.theCurrentPushUrl);
    // The second alert is on top: cancel it, then accept the first.
    ASSERT_TRUE(pressAlertButton(1));
    ASSERT_TRUE(pressAlertButton(2));
    EXPECT_EQ(opened(), std::vector<std::string>{game().rules.pushUrl});
    EXPECT_EQ(events("push_rate_alert"), 0) << "rate false asks for nothing";
}

TEST_F(PushMessages, AMessageThatCannotBeReadDoesNothing) {
    LaunchOptions o;
    o.notification = "{bad";
    start(o);
    // Text that doesn't parse doesn't count as a launch by message, so the flag stays down.
    EXPECT_FALSE(game().options.pushItWasSuspended);
    wait(700);
    EXPECT_TRUE(pushEvents().empty());
    // A message without custom data is one with none of the actions.
    ASSERT_TRUE(deliverNotification({{"alert", "Hello"}}));
    ASSERT_TRUE(pressAlertButton(2));
    EXPECT_EQ(pushEvents(),
              (std::vector<std::string>{"remoteDataReceived", "showAlert", "pushaction_alert"}));
}

TEST_F(PushMessages, NothingOfItRunsOnAndroid) {
    useDevice("android-phone");
    // With a token at hand a registration would have something to send, so finding no request
    // below means something.
    recorders().push->setDeviceToken("tok-android");
    LaunchOptions o;
    o.notification = message({{"url", kPage}, {"coins", 3}}).dump();
    start(o);
    // Longer than the three seconds the coins take, so a late grant would still leave its event in
    // the trace.
    wait(3500);
    EXPECT_FALSE(deliverNotification(message({{"coins", 3}})));
    EXPECT_TRUE(pushEvents().empty());
    for (const HttpRequest& r : recorders().http->requests)
        EXPECT_EQ(r.url.find("registerDevice"), std::string::npos);
    EXPECT_TRUE(opened().empty());
    EXPECT_FALSE(game().options.pushItWasSuspended);
}

} // namespace
} // namespace orv::testing
