// Promotion pictures against a loopback content server: the date file, the
// gap between checks, campaigns and repeats, the countdown.
#include "promo/promo_pictures.h"
#include "tests/promo/promo_fixture.h"

namespace orv::testing {
namespace {

using nlohmann::json;

// Tests serve a date file as /pios.txt and call check(). The first answered check only notes
// "first", so a picture is expected from the second one on.
class PicturesTest : public PromoTest {
protected:
    void SetUp() override {
        PromoTest::SetUp();
        // env() dereferences the services and the layer, which exist only once PromoTest::SetUp()
        // has run, so it cannot be called earlier.
        e.emplace(env());
        pictures = std::make_unique<PromoPictures>(*e);
        serve("/pic.png", png());
    }
    void TearDown() override {
        pictures.reset();
        e.reset();
        PromoTest::TearDown();
    }
    // Moves the clock, checks, then runs frames until no transfer is pending, so a picture
    // requested by the date file's answer has arrived as well. The default of 2 seconds is the
    // shortest gap that is let through; 0 and 1 are refused.
    void check(std::int64_t afterSeconds = 2) {
        clock.now += afterSeconds;
        pictures->displayPromo();
        settle();
    }
    void closeShown() {
        if (auto p = pictures->shownPicture()) {
            // The touch goes straight to the button's listener. While a countdown still hides the
            // button nothing is sent, and the assertion below fails; with no picture shown the
            // helper passes, which the loops over repeats rely on.
            if (auto b = p->closeButton; b && b->isVisible) {
                TouchEvent ev;
                ev.phase = TouchPhase::Ended;
                b->touchListener()(ev);
            }
        }
        ASSERT_EQ(pictures->shownPicture(), nullptr);
    }
    // The analytics ids of the pictures shown so far, in order.
    static std::vector<std::string> shownIds() {
        std::vector<std::string> out;
        const std::string prefix = "promo_promo_show_id_";
        for (const auto& l : trace().linesOfKind("analytics")) {
            const std::string ev = l.value("event", "");
            // rfind with position 0 matches only at the start: promo_promo_show_id_one yields
            // "one", while a promo_promo_show_link_ event is passed over.
            if (ev.rfind(prefix, 0) == 0) out.push_back(ev.substr(prefix.size()));
        }
        return out;
    }
    // Makes a date file with one promotion, "one", chosen through the pair key q27, which is the
    // fixture's kelmoraID. The date is json because tests pass both strings and a number.
    static json single(json date, json extra = json::object()) {
        json entry = {
            {"image_en", "pic.png"}, {"link_en", "https://maker.example/a"}, {"current", "one"}};
        entry.update(extra);
        return {{"date", date}, {"promopairs", {{"q27", "one"}}}, {"promotions", {{"one", entry}}}};
    }

    std::optional<PromoEnv> e;
    std::unique_ptr<PromoPictures> pictures;
};

TEST_F(PicturesTest, FirstAnsweredCheckWritesFirstAndShowsNothingTheSecondShows) {
    serve("/pios.txt", single("2026-01").dump());
    check();
    EXPECT_EQ(local("p.cfg"), "first");
    EXPECT_EQ(pictures->shownPicture(), nullptr);
    EXPECT_EQ(hitsOf("/pic.png"), 0);

    check(); // the file has not changed, yet "first" differs from every date
    ASSERT_NE(pictures->shownPicture(), nullptr);
    EXPECT_EQ(local("p.cfg"), "2026-01");
    EXPECT_TRUE(pictures->promoImageIsShown());
    EXPECT_EQ(shownIds(), std::vector<std::string>{"one"});
    EXPECT_EQ(events("promo_promo_show_link_https://maker.example/a"), 1);

    closeShown();
    EXPECT_FALSE(pictures->promoImageIsShown());
    check(); // same date, no frequency: nothing more
    EXPECT_EQ(events("promodebug_samedate"), 1);
    EXPECT_EQ(shownIds().size(), 1u);
}

TEST_F(PicturesTest, ChecksInTheSameOrTheNextSecondAreRefused) {
    serve("/pios.txt", single("d").dump());
    check(0);
    EXPECT_EQ(events("promodebug_rechecking"), 1);
    check(0);
    // Refused checks do not move the stored start: gaps of 0 and 1 are counted from the first
    // check, and one more second makes it 2.
    check(1);
    EXPECT_EQ(events("promodebug_stoppedBecauseLastStartWasToSoon"), 2);
    EXPECT_EQ(hitsOf("/pios.txt"), 1);
    check(1); // two seconds after the last passed check
    EXPECT_EQ(events("promodebug_rechecking"), 2);
    EXPECT_EQ(bag.getProperty("laststartpromo").str(), std::to_string(clock.now));

    // The bag's time wins over the one in memory (another run's check).
    bag.setProperty("laststartpromo", clock.now + 100);
    // The bag says 1,800,000,102 and the clock 1,800,000,007, so the check is refused. Against the
    // time in memory, 1,800,000,002, the gap would be 5 and it would pass.
    check(5);
    EXPECT_EQ(events("promodebug_stoppedBecauseLastStartWasToSoon"), 3);

    // A time no clock shows is damage: the one in memory counts.
    for (const char* damaged : {"9223372036854775807", "-9223372036854775807"}) {
        bag.setProperty("laststartpromo", std::string(damaged));
        // The first round puts the clock at 1,800,000,207, 205 seconds past the start in memory.
        // Both damaged values let a check through, so the count goes from 2 to 4.
        check(200);
    }
    EXPECT_EQ(events("promodebug_rechecking"), 4);
}

TEST_F(PicturesTest, ANumberDateIsTakenUpAtEveryAnsweredCheck) {
    serve("/pios.txt", single(5).dump());
    check();
    check();
    closeShown();
    // The same file comes a third time. A string date would count as unchanged here; the number 5
    // is taken up again, so three checks give two pictures.
    check();
    EXPECT_EQ(shownIds().size(), 2u);
    EXPECT_EQ(events("promodebug_samedate"), 0);
}

TEST_F(PicturesTest, BrokenFilesAndFailedRequestsShowNothingAndKeepTheDateFile) {
    serve("/pios.txt", single("d").dump());
    check();
    // The first two bodies are no JSON object and count as no correct file; the third is an object
    // without a date and has its own event.
    for (const char* body : {"not json", "[1,2]", "{\"promotions\": {}}"}) {
        serve("/pios.txt", body);
        check();
    }
    EXPECT_EQ(events("promodebug_nocorrectnewfile"), 2);
    EXPECT_EQ(events("promodebug_nodate"), 1);
    EXPECT_EQ(local("p.cfg"), "first");

    server.stop(); // no network: nothing at all
    check();
    EXPECT_EQ(events("promodebug_connectionerror"), 1);
    EXPECT_EQ(pictures->shownPicture(), nullptr);
}

TEST_F(PicturesTest, AFileOverTheClientsSizeLimitIsAFailedRequest) {
    HttpLimits limits = services().http->limits();
    limits.maxResponseBytes = 64;
    services().http->setLimits(limits);
    serve("/pios.txt", single("d", {{"padding", std::string(200, 'x')}}).dump());
    check();
    EXPECT_EQ(events("promodebug_connectionerror"), 1);
    EXPECT_FALSE(exists("p.cfg"));
}

TEST_F(PicturesTest, ACampaignShowsItsPicturesInOrderAndStartsAgainAfterARestart) {
    json file = {{"date", "c"},
                 {"campaignpairs", {{"q27_full", "camp"}}},
                 {"campaigns", {{"camp", {"a", "b", "c"}}}},
                 {"campaignfrequency", {{"camp", 1}}},
                 {"promotions", json::object()}};
    for (const char* id : {"a", "b", "c"}) {
        serve(std::string("/") + id + ".png", png());
        file["promotions"][id] = {
            {"image_en", std::string(id) + ".png"}, {"link_en", "none"}, {"current", id}};
    }
    serve("/pios.txt", file.dump());
    check(); // "first"
    // Frequency 1 makes each check a show: the new date brings a, the next two checks b and c, and
    // the fourth wraps round to a.
    for (int i = 0; i < 4; ++i) {
        check();
        closeShown();
    }
    EXPECT_EQ(shownIds(), (std::vector<std::string>{"a", "b", "c", "a"}));
    EXPECT_EQ(events("promoalertdebug_campaignsaved"), 1);
    EXPECT_TRUE(exists("pc.cfg"));

    // The place in the campaign does not outlast the object. Going on from the last picture would
    // give b, but the new run starts again at a.
    pictures = std::make_unique<PromoPictures>(*e); // the next run
    check();
    closeShown();
    check();
    EXPECT_EQ(shownIds(), (std::vector<std::string>{"a", "b", "c", "a", "a", "b"}));
}

TEST_F(PicturesTest, ASinglePromotionRepeatsAtItsFrequencyAndFromTheCacheAfterARestart) {
    serve("/pios.txt", single("r", {{"frequency", "3"}}).dump());
    check();
    check(); // taken up: shown
    std::vector<int> shownAt;
    for (int step = 1; step <= 6; ++step) {
        closeShown();
        const auto before = shownIds().size();
        check();
        if (shownIds().size() > before) shownAt.push_back(step);
    }
    // The show itself starts the count at 0, so the third and the sixth check after it repeat.
    EXPECT_EQ(shownAt, (std::vector<int>{3, 6}));

    closeShown();
    pictures = std::make_unique<PromoPictures>(*e);
    shownAt.clear();
    for (int step = 1; step <= 5; ++step) {
        closeShown();
        const auto before = shownIds().size();
        check();
        if (shownIds().size() > before) shownAt.push_back(step);
    }
    // In a new run the first check shows at once and counts as the first of three, so the next
    // show falls on step 3, not step 4.
    EXPECT_EQ(shownAt, (std::vector<int>{1, 3}));
}

TEST_F(PicturesTest, AFreeOrHiddenPromotionIsNeverShown) {
    serve("/pios.txt", single("f", {{"frequency", 1}, {"displayfor", "free"}}).dump());
    check();
    check();
    check();
    // The promotion was taken up and cached, yet neither the new date nor the repeat at frequency
    // 1 shows it.
    EXPECT_TRUE(exists("pc.cfg"));
    EXPECT_EQ(pictures->shownPicture(), nullptr);

    json hidden = single("h");
    hidden["promopairs"]["q27"] = "hide";
    serve("/pios.txt", hidden.dump());
    check();
    EXPECT_EQ(events("promodebug_cancel_currentisHide"), 1);
    EXPECT_EQ(pictures->shownPicture(), nullptr);
}

TEST_F(PicturesTest, TheCountdownShowsThreeTwoOneThenTheCloseButton) {
    serve("/pios.txt", single("l", {{"locktime_paid", 3}, {"style", "big"}}).dump());
    check();
    check();
    auto p = pictures->shownPicture();
    ASSERT_NE(p, nullptr);
    ASSERT_TRUE(p->countdown && p->closeButton);
    EXPECT_FALSE(p->closeButton->isVisible);
    std::vector<std::string> seen{p->countdown->text()};
    // Each text is read before the next second runs: "3" at once, "2" after one second, "1" after
    // two. The plate goes with the third.
    wait(1000);
    seen.push_back(p->countdown->text());
    wait(1000);
    seen.push_back(p->countdown->text());
    EXPECT_EQ(seen, (std::vector<std::string>{"3", "2", "1"}));
    EXPECT_TRUE(p->closePlate);
    wait(1000);
    EXPECT_FALSE(p->closePlate);
    EXPECT_TRUE(p->closeButton->isVisible);
    // The big style fills the screen; its close button sits 2 units in.
    EXPECT_EQ(p->picture->width(), sw);
    EXPECT_EQ(p->picture->height(), sh);
}

TEST_F(PicturesTest, ATapOnThePictureOpensItsLinkAndClosesIt) {
    serve("/pios.txt", single("t").dump());
    check();
    check();
    auto p = pictures->shownPicture();
    ASSERT_NE(p, nullptr);
    wait(700); // the slide has ended
    // The centre is taken after the slide, since the bounds would still be moving before. Unlike
    // closeShown(), this sends the touch by position.
    const Bounds b = p->picture->contentBounds();
    injectTouch(TouchPhase::Began, (b.xMin + b.xMax) / 2, (b.yMin + b.yMax) / 2);
    injectTouch(TouchPhase::Ended, (b.xMin + b.xMax) / 2, (b.yMin + b.yMax) / 2);
    EXPECT_EQ(opened(), std::vector<std::string>{"https://maker.example/a"});
    EXPECT_EQ(events("promo_promo_link"), 1);
    EXPECT_EQ(pictures->shownPicture(), nullptr);
}

TEST_F(PicturesTest, APictureThatDoesNotDecodeIsDeletedAndNothingShows) {
    serve("/pic.png", "\x89PNG but not really a picture");
    serve("/pios.txt", single("g").dump());
    check();
    check();
    EXPECT_EQ(events("promodebug_imagedownload_failed"), 1);
    EXPECT_FALSE(exists("p.png"));
    EXPECT_EQ(pictures->shownPicture(), nullptr);
}

TEST_F(PicturesTest, WithoutAContentServerNothingHappensAtAll) {
    settings.contentBase = "";
    // The environment is built after the change and gets its own PromoPictures, because the
    // fixture's was made in SetUp() with the loopback address.
    PromoEnv none = env();
    PromoPictures quiet(none);
    quiet.displayPromo();
    settle();
    settings.contentBase = "ftp://127.0.0.1/";
    PromoEnv ftp = env();
    PromoPictures refused(ftp);
    refused.displayPromo();
    settle();
    EXPECT_TRUE(trace().linesOfKind("http").empty());
    EXPECT_TRUE(trace().linesOfKind("analytics").empty());
    EXPECT_FALSE(bag.has("laststartpromo"));
}

} // namespace
} // namespace orv::testing
