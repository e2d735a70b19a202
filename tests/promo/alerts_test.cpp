// Alert promotions against a loopback content server: repeats, the two
// buttons and what the action button does.
#include "platform/stage/alert.h"
#include "promo/alert_promotions.h"
#include "tests/promo/promo_fixture.h"

namespace orv::testing {
namespace {

using nlohmann::json;

class AlertsTest : public PromoTest {
protected:
    void SetUp() override {
        PromoTest::SetUp();
        e.emplace(env());
        rating = std::make_unique<Rating>(docs, services(), rules, lang, *layer);
        alerts = std::make_unique<AlertPromotions>(*e, *rating);
    }
    void TearDown() override {
        while (alertOpen())
            cancelOpenAlert();
        alerts.reset();
        rating.reset();
        e.reset();
        PromoTest::TearDown();
    }
    // One check 11 seconds after the last; true when it opened an alert.
    bool check() {
        clock.now += 11;
        const long before = events("alertpromo_show");
        alerts->showPromoAlert();
        settle();
        return events("alertpromo_show") > before;
    }
    static json file(json entry, const std::string& date = "d1") {
        return {{"date", date}, {"promopairs", {{"q27_en", "x"}}}, {"promotions", {{"x", entry}}}};
    }

    std::optional<PromoEnv> e;
    Rules rules;
    std::unique_ptr<Rating> rating;
    std::unique_ptr<AlertPromotions> alerts;
};

TEST_F(AlertsTest, FrequencyThreeShowsWhenNewThenAtRepeatStepsOneFourSeven) {
    serve("/pa_ios.txt", file({{"frequency", 3}, {"link_en", "none"}}).dump());
    EXPECT_FALSE(check()); // "first"
    EXPECT_EQ(local("pa.cfg"), "first");
    EXPECT_TRUE(check()); // new
    pressAlertButton(1);
    std::vector<int> shownAt;
    for (int step = 1; step <= 7; ++step) {
        if (check()) shownAt.push_back(step);
        while (alertOpen())
            pressAlertButton(1);
    }
    EXPECT_EQ(shownAt, (std::vector<int>{1, 4, 7}));

    // The next run starts again from "pac.cfg": at once, then at 4.
    alerts = std::make_unique<AlertPromotions>(*e, *rating);
    shownAt.clear();
    for (int step = 1; step <= 4; ++step) {
        if (check()) shownAt.push_back(step);
        while (alertOpen())
            pressAlertButton(1);
    }
    EXPECT_EQ(shownAt, (std::vector<int>{1, 4}));
}

TEST_F(AlertsTest, TheDismissLabelComesFirstAndTheActionButtonFollowsTheLink) {
    struct Case {
        std::string link;
        std::string event;
    };
    const std::vector<Case> cases = {{"none", "alertpromo_noaction"},
                                     {"rate", "alertpromo_rate"},
                                     {"https://maker.example/new", "alertpromo_link"}};
    rules.rateLink = "https://store.example/review"; // no rating pop-up here
    int date = 0;
    serve("/pa_ios.txt", file({}, "0").dump());
    check(); // "first"
    for (const Case& c : cases) {
        serve("/pa_ios.txt", file({{"headline_en", "Hi"},
                                   {"textcontent_de", "nur deutsch"},
                                   {"button1_en", "Go"},
                                   {"button2_en", "Nope"},
                                   {"link_en", c.link}},
                                  std::to_string(++date))
                                 .dump());
        ASSERT_TRUE(check()) << c.link;
        const auto shown = trace().linesOfKind("alert").back();
        EXPECT_EQ(shown["title"], "Hi");
        EXPECT_EQ(shown["message"], "Check out more cool apps by Kelmora!"); // no English text
        EXPECT_EQ(shown["buttons"], json({"Nope", "Go"}));
        pressAlertButton(2);
        EXPECT_EQ(events(c.event), 1) << c.link;
    }
    // "rate" asks the rating, which opens the review page; the link opens itself.
    EXPECT_EQ(opened(), (std::vector<std::string>{"https://store.example/review",
                                                  "https://maker.example/new"}));
}

TEST_F(AlertsTest, ANewFileWithoutFrequencyClearsTheRepeatsTheCacheBringsThemBack) {
    serve("/pa_ios.txt", file({{"frequency", 2}}, "1").dump());
    check(); // "first"
    EXPECT_TRUE(check());
    pressAlertButton(1);
    serve("/pa_ios.txt", file({{"headline_en", "once"}}, "2").dump());
    EXPECT_TRUE(check()); // new, no frequency: shown once, repeats cleared
    pressAlertButton(1);
    EXPECT_TRUE(check()); // the repeat step takes "pac.cfg" (frequency 2) and shows at once
    EXPECT_EQ(trace().linesOfKind("alert").back()["title"], "Check it out!");
}

} // namespace
} // namespace orv::testing
