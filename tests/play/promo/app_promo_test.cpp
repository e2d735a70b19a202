// The whole game with a content server: what the main menu shows when the
// server serves, stalls, cuts off or talks nonsense, and when there is none.
#include "platform/stage/alert.h"
#include "tests/platform/loopback_server.h"
#include "tests/play/game_fixture.h"

#include <fstream>

namespace orv::testing {
namespace {

// Starts the whole game against a loopback HTTP server and checks what the main menu then shows. A
// test picks the answers with serveWith and calls run, which starts a new game on the same data
// directory and steps frames until the game's http service has nothing pending or a time limit
// passes. The accessors below then look up the button and the carousel in the live menu. What one
// run stores in root/docs is there for the next, so a test that needs a first start empties that
// directory before run.
class AppPromoTest : public GameTest {
protected:
    void TearDown() override {
        // The order matters: the server is released first, the game is torn down while the server
        // object still exists, and the object goes last, so no request of the game meets a
        // destroyed server.
        if (server) server->release();
        GameTest::TearDown();
        server.reset();
    }
    void serveWith(std::function<void(const http::Request&, http::Response&)> handler) {
        if (server) server->release();
        // The new server is built before the assignment destroys the old one, so for a moment both
        // exist; the old one has been released by then.
        server = std::make_unique<LoopbackServer>();
        // One request per connection, so no idle kept-alive connection holds up the server when it
        // stops.
        server->routes().set_keep_alive_max_count(1);
        // A handler answers every GET path itself; an empty one, as in serveWith(nullptr), mounts
        // the sample directory instead.
        if (handler)
            server->routes().Get(R"(/.*)", std::move(handler));
        else
            server->routes().set_mount_point(
                "/", (std::filesystem::path(ORVINDA_SOURCE_DIR) / "samples/promo").string());
        // Started last, when the routes are in place, so a request can't arrive before there is an
        // answer for it.
        server->start();
    }
    // A fresh run on the same data directory, its wall clock at `epoch`.
    void run(std::int64_t epoch) {
        endGame();
        nextRun();
        useRecordingServices();
        // Set before the start, so whatever reads the clock while starting already sees `epoch`.
        setEpochSeconds(epoch);
        LaunchOptions o;
        // Without a server the content base stays unset, which is the case the first test needs.
        if (server) o.contentBase = server->url("/");
        if (!platform.empty()) o.platform = platform;
        startGameAt(1, false, o);
        HttpService& http = *services().http;
        // The result is ignored on purpose: a server that stalls may use up the 1500 ms, and the
        // menu must then be checked as it stands rather than the run failed.
        pollUntil([] { advanceFrame(1000.0 / 60); }, [&] { return http.pending() == 0; },
                  std::chrono::milliseconds(1500));
        wait(1200); // the button's entrance
    }
    // Null when there is no menu layer or its main slide is something else, so callers assert
    // before they dereference.
    static std::shared_ptr<MainMenu> menu() {
        return game().layers.mg ? std::dynamic_pointer_cast<MainMenu>(game().layers.mg->main)
                                : nullptr;
    }
    static std::shared_ptr<MoreAppsButton> moreButton() {
        auto m = menu();
        return m ? std::dynamic_pointer_cast<MoreAppsButton>(m->moreBtn) : nullptr;
    }
    // The container can exist while its inner `carousel` is null; that pair is what a menu without
    // promotions looks like.
    static std::shared_ptr<CarouselContainer> carousel() {
        auto m = menu();
        return m ? std::dynamic_pointer_cast<CarouselContainer>(m->moreCarousel) : nullptr;
    }
    // Nothing left half-written beside the files.
    std::vector<std::string> strayFiles() const {
        std::vector<std::string> out;
        // The iterator throws when root/docs is missing, so tests that remove the directory create
        // it again before the run.
        for (const auto& e : std::filesystem::directory_iterator(root / "docs")) {
            const std::string n = e.path().filename().string();
            if (n.find(".part-") != std::string::npos || n.find(".tmp") != std::string::npos)
                out.push_back(n);
        }
        return out;
    }
    // A failed ASSERT in here leaves this helper, not the calling test, which goes on with its
    // next line.
    void expectMenuAsWithoutPromotions() {
        auto m = menu();
        ASSERT_TRUE(m);
        auto button = moreButton();
        ASSERT_TRUE(button);
        EXPECT_EQ(button->button->alpha, 0); // never set up: invisible, untouchable
        ASSERT_TRUE(carousel());
        EXPECT_FALSE(carousel()->carousel);
        EXPECT_FALSE(find("promoPicture"));
        EXPECT_FALSE(alertOpen());
        EXPECT_TRUE(strayFiles().empty());
        // A run without a usable answer must not store anything under these names, or the next
        // start would read it back.
        for (const char* name : {"m.cfg", "mc.cfg", "p.cfg", "pa.cfg"})
            EXPECT_FALSE(std::filesystem::exists(root / "docs" / name)) << name;
        // The game plays: play leads to the first question.
        tapOn(*m->btns[0]);
        wait(1200);
        EXPECT_EQ(currentSlideType(game().layers), SlideType::Quiz);
    }

    std::unique_ptr<LoopbackServer> server;
    std::string platform; // the launch's; empty: iOS
};

TEST_F(AppPromoTest, WithoutAContentServerTheGameStartsAsBeforeAndFetchesNothing) {
    run(1'800'000'000);
    // A return from the background is a second occasion to fetch, so the test goes through one
    // before it looks at the trace.
    dispatchSystemEvent("applicationSuspend");
    dispatchSystemEvent("applicationResume");
    wait(1000);
    EXPECT_TRUE(trace().linesOfKind("http").empty());
    EXPECT_TRUE(trace().linesOfKind("download").empty());
    expectMenuAsWithoutPromotions();
}

TEST_F(AppPromoTest, AServerThatStallsCutsOffOrSendsGarbageLeavesTheMenuAsItWas) {
    struct Case {
        const char* name;
        std::function<void(const http::Request&, http::Response&)> handler;
    };
    const std::vector<Case> cases = {
        {"garbage",
         [](const http::Request&, http::Response& res) {
             res.set_content("\x01\xff{{{ not json", "text/plain");
         }},
        {"cut off",
         [](const http::Request&, http::Response& res) {
             // The response promises 100000 bytes but delivers 61: the provider is called at
             // offset 0, writes the part, is called again at offset 61 and returns false. The text
             // also ends inside an object, so what did arrive is no complete JSON either.
             res.set_content_provider(
                 100000, "application/json", [](size_t offset, size_t, http::DataSink& sink) {
                     if (offset > 0) return false; // the connection drops after the first part
                     const std::string part =
                         R"({"date": "1", "order": ["a1"], "apps": {"a1": {"name_en": "A")";
                     sink.write(part.data(), part.size());
                     return true;
                 });
         }},
        {"stall", [this](const http::Request&, http::Response& res) {
             // `server` is read when the request comes in, and serveWith has assigned it by then,
             // so the hang applies to the server that is answering.
             server->hang(std::chrono::milliseconds(5000));
             res.set_content("{}", "application/json");
         }}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case begins with an empty directory, so a file left by one case can't hide or cause
        // a failure in the next.
        std::filesystem::remove_all(root / "docs");
        std::filesystem::create_directories(root / "docs");
        serveWith(c.handler);
        run(1'800'000'000);
        expectMenuAsWithoutPromotions();
    }
}

// Files nested far past 64 levels, served or already stored, are files that
// do not decode: the menu stays as it is without promotions and the game
// starts (before, copying or printing such a tree overflowed the stack).
TEST_F(AppPromoTest, DeeplyNestedFilesAndCachesAreRefusedAsMalformed) {
    // The brackets are balanced, so this is grammatical JSON, 150000 arrays deep; it can be
    // refused for its depth alone.
    const std::string deep = std::string(150000, '[') + std::string(150000, ']');
    std::string deepObjects;
    for (int i = 0; i < 60000; ++i)
        deepObjects += R"({"a":)";
    // The same idea with objects: 60000 times {"a": around a single 1, closed by as many braces.
    deepObjects += "1" + std::string(60000, '}');
    // Here the top level has the expected keys and the depth sits below "date", so looking at the
    // outermost value is not enough to refuse it.
    const std::string underDate =
        R"({"date": )" + deep + R"(, "order": ["a1"], "apps": {}, "promotions": {}})";
    // The list needs one element type: deepObjects is not const, so its address is cast to match
    // the other two.
    for (const std::string* body :
         {&deep, static_cast<const std::string*>(&deepObjects), &underDate}) {
        // Twelve characters are enough to tell the bodies apart: a row of brackets, {"a":{"a":{"
        // or {"date": [[[.
        SCOPED_TRACE(body->substr(0, 12));
        std::filesystem::remove_all(root / "docs");
        std::filesystem::create_directories(root / "docs");
        // Captures a pointer to a string of the test body. The second serveWith of each pass
        // replaces this handler, so it is gone before the strings are.
        serveWith([body](const http::Request&, http::Response& res) {
            res.set_content(*body, "text/plain");
        });
        run(1'800'000'000);
        // Either of the two features may be the one that reports the bad file, so their counts are
        // added.
        EXPECT_GE(events("moreappsdebug_jsonparserror") + events("morecarouseldebug_jsonparserror"),
                  1);
        expectMenuAsWithoutPromotions();

        // The same text in every stored copy, read when the server fails.
        for (const char* name : {"m.cfg", "mc.cfg", "pc.cfg", "pac.cfg"}) {
            // Written after expectMenuAsWithoutPromotions, which fails when m.cfg or mc.cfg
            // exists.
            std::ofstream out(root / "docs" / name, std::ios::binary);
            out << *body;
        }
        serveWith([](const http::Request&, http::Response& res) { res.status = 500; });
        run(1'800'000'100);
        // The menu is checked piece by piece here, because the shared helper demands that files
        // just written above are absent.
        auto button = moreButton();
        ASSERT_TRUE(button);
        EXPECT_EQ(button->button->alpha, 0);
        ASSERT_TRUE(carousel());
        EXPECT_FALSE(carousel()->carousel);
        EXPECT_FALSE(find("promoPicture"));
        EXPECT_FALSE(alertOpen());
    }
}

TEST_F(AppPromoTest, TheSampleFilesFillTheMenuAndShowAPictureAndAnAlertOnTheSecondStart) {
    serveWith(nullptr);
    run(1'800'000'000);
    EXPECT_FALSE(find("promoPicture")); // the first start only notes "first"
    EXPECT_FALSE(alertOpen());
    ASSERT_TRUE(moreButton());
    EXPECT_FLOAT_EQ(moreButton()->button->alpha, 1);
    ASSERT_TRUE(carousel() && carousel()->carousel);
    EXPECT_EQ(carousel()->carousel->plates.size(), 5u);
    EXPECT_FLOAT_EQ(carousel()->xScale, 0.75f);
    EXPECT_FLOAT_EQ(carousel()->yScale, 0.9f);

    // The same data directory 100 seconds later: what the first start stored makes this the second
    // one.
    run(1'800'000'100);
    EXPECT_TRUE(find("promoPicture"));
    EXPECT_TRUE(alertOpen());
    EXPECT_TRUE(strayFiles().empty());
    EXPECT_EQ(events("promo_promo_show_id_winter_big"), 1);

    // Back from the background: the campaign's next picture, and the
    // more-apps files are looked at again.
    pressAlertButton(1);
    wait(3000); // the countdown
    tapOn(*find("closeButton"));
    EXPECT_FALSE(find("promoPicture"));
    // A check reports one of two events, depending on its outcome; their sum counts the checks
    // either way and is the baseline for both comparisons below.
    const long moreAppsChecks =
        events("moreappsdebug_notrechecking") + events("moreappsdebug_rechecking");
    // A window put aside for a moment and brought back checks nothing.
    const auto fetches = trace().linesOfKind("http").size();
    dispatchSystemEvent("applicationSuspend");
    // applicationRestore ends a short absence and applicationResume a real one; just the second,
    // further down, may fetch files or show a picture.
    dispatchSystemEvent("applicationRestore");
    wait(700);
    EXPECT_EQ(trace().linesOfKind("http").size(), fetches);
    EXPECT_FALSE(find("promoPicture"));
    EXPECT_EQ(events("moreappsdebug_notrechecking") + events("moreappsdebug_rechecking"),
              moreAppsChecks);
    dispatchSystemEvent("applicationSuspend");
    dispatchSystemEvent("applicationResume");
    HttpService& http = *services().http;
    pollUntil([] { advanceFrame(1000.0 / 60); }, [&] { return http.pending() == 0; });
    wait(700);
    EXPECT_TRUE(find("promoPicture"));
    EXPECT_EQ(events("promo_promo_show_id_winter_top"), 1);
    // Exactly one more than the baseline, so the return was counted once and the restore before it
    // not at all.
    EXPECT_EQ(events("moreappsdebug_notrechecking") + events("moreappsdebug_rechecking"),
              moreAppsChecks + 1);
}

TEST_F(AppPromoTest, TheMoreAppsButtonLeavesTheCarouselClearOnEveryDevice) {
    serveWith(nullptr);
    for (const char* device : {"iphone5", "iphone4", "ipad", "android-phone", "android-tablet"}) {
        SCOPED_TRACE(device);
        // Every device gets a first start, so no picture or alert of a second start comes up over
        // the menu.
        std::filesystem::remove_all(root / "docs");
        std::filesystem::create_directories(root / "docs");
        useDevice(device);
        // An empty string leaves the launch option unset, so the value of an earlier Android pass
        // can't carry over.
        platform = std::string(device).starts_with("android") ? "android" : "";
        run(1'800'000'000);
        auto button = moreButton();
        ASSERT_TRUE(button && button->bg && carousel() && carousel()->carousel);
        ASSERT_FALSE(carousel()->carousel->plates.empty());
        auto plate = find("bg", *carousel()->carousel->plates.front());
        ASSERT_TRUE(plate);
        const Bounds b = button->bg->contentBounds(), c = plate->contentBounds();
        // Two boxes are apart when one ends before the other begins on either axis. Touching edges
        // count as apart: x 10..50 beside x 50..90 passes.
        const bool apart =
            c.xMin >= b.xMax || c.xMax <= b.xMin || c.yMin >= b.yMax || c.yMax <= b.yMin;
        EXPECT_TRUE(apart) << "button " << b.xMin << ".." << b.xMax << ", " << b.yMin << ".."
                           << b.yMax << "; carousel " << c.xMin << ".." << c.xMax << ", " << c.yMin
                           << ".." << c.yMax;
        EXPECT_GE(c.xMin, 0);
        EXPECT_LE(c.xMax, screenWidth);
        // Still under the menu's buttons.
        EXPECT_GE(c.yMin, menu()->btns.back()->contentBounds().yMax);
    }
}

TEST_F(AppPromoTest, ALanguageChangeRedrawsTheMoreAppsCaptionTheCarouselAndTheLogo) {
    serveWith(nullptr);
    run(1'800'000'000);
    ASSERT_TRUE(moreButton() && carousel() && carousel()->carousel);
    const auto caption = [] {
        // Looked up again on each call, since a redraw may replace the label object.
        auto label = std::dynamic_pointer_cast<Text>(find("label", *moreButton()));
        return label ? label->text() : "";
    };
    EXPECT_EQ(caption(), "More apps!");
    EXPECT_EQ(carousel()->carousel->plates.size(), 5u);
    auto bar = topBar(game().layers);
    ASSERT_TRUE(bar && bar->logo);
    // This pointer keeps the old logo alive after the bar has swapped it, so it can still be asked
    // below whether it was removed.
    const auto oldLogo = bar->logo;

    // What the language menu tells once the language is set; the shell is
    // not rebuilt here, so what changes is these features' own doing.
    game().lang.set("de", game().propertyBag);
    // Setting the language alone doesn't tell the features; this call does, and it must come
    // second so that they read the new language.
    menu()->features->languageChange.languageChanged();
    EXPECT_EQ(caption(), "Mehr Apps!");
    ASSERT_TRUE(carousel()->carousel);
    EXPECT_EQ(carousel()->carousel->plates.size(), 3u); // this app's German order
    EXPECT_TRUE(oldLogo->isRemoved());
    EXPECT_TRUE(bar->logo && !bar->logo->isRemoved());
}

} // namespace
} // namespace orv::testing
