// The more-apps button and screen and the carousel against a loopback
// content server: the cached file, the grid, scrolling, shared icons and
// ids that must not become paths.
#include "platform/stage/scroll_view.h"
#include "promo/carousel.h"
#include "promo/more_apps.h"
#include "tests/promo/promo_fixture.h"
#include "ui/key_actions.h"

namespace orv::testing {
namespace {

using nlohmann::json;

// Builds one app record. A link switched off leaves its key out altogether instead of leaving it
// empty, so app("a2", false, true) has "android_link_en" and no "link_en". The image path is
// relative to the content server.
json app(const std::string& id, bool iosLink = true, bool androidLink = true) {
    json r = {{"name_en", "App " + id}, {"image", "icons/" + id + ".png"}};
    if (iosLink) r["link_en"] = "https://store.example/" + id;
    if (androidLink) r["android_link_en"] = "https://play.example/" + id;
    return r;
}

// Runs the more-apps feature and the carousel on one environment, so both work in the same
// documents directory and can meet each other's icon files.
class MoreAppsTest : public PromoTest {
protected:
    // The environment has to come first, as both features are built from it. Icons are served for
    // a1 to a6 only; a test with another image must serve it itself.
    void SetUp() override {
        PromoTest::SetUp();
        e.emplace(env());
        moreApps = std::make_unique<MoreApps>(*e);
        carousel = std::make_unique<Carousel>(*e);
        for (const char* id : {"a1", "a2", "a3", "a4", "a5", "a6"})
            serve(std::string("/icons/") + id + ".png", png());
    }
    // Both features go before the environment they were built from, and that goes before the base
    // fixture takes down what lies beneath it.
    void TearDown() override {
        carousel.reset();
        moreApps.reset();
        e.reset();
        PromoTest::TearDown();
    }
    // "order" says which apps appear and in what sequence, "apps" holds their records by id. Tests
    // add optional fields, such as a headline or a flag, to the result.
    static json file(const std::string& date, std::vector<std::string> order, json apps) {
        return {{"date", date}, {"order", order}, {"apps", apps}};
    }
    // The content file must be served before this call. Once it returns, the check is over and the
    // cache is written, so tests can look at the file or open the screen at once.
    std::shared_ptr<MoreAppsButton> button() {
        auto b = moreApps->createMoreAppsButton();
        layer->insert(b);
        settle();
        return b;
    }
    // Reads the names back from the display objects, in tile order, and so tests what the player
    // sees and not the data behind it. Without an open screen the list is empty.
    std::vector<std::string> tileNames() {
        std::vector<std::string> out;
        auto s = moreApps->screen();
        if (!s) return out;
        for (const auto& t : s->tiles) {
            for (const auto& c : t->children())
                if (c->name == "appName") {
                    // A name is nested: the "appName" group holds a "text" group, which holds one
                    // Text per wrapped line. Other children, such as a shadow or background, are
                    // passed over by the name and type checks.
                    auto g = std::dynamic_pointer_cast<Group>(c);
                    std::vector<std::string> words;
                    for (const auto& part : g->children())
                        if (auto lines = std::dynamic_pointer_cast<Group>(part);
                            lines && lines->name == "text")
                            for (const auto& line : lines->children())
                                if (auto t2 = std::dynamic_pointer_cast<Text>(line))
                                    words.push_back(t2->text());
                    std::string joined;
                    for (auto& w : words)
                        joined += w;
                    // autoWrappedText pads each line with two spaces either side.
                    joined.erase(0, joined.find_first_not_of(' '));
                    // For "  App a1  " this leaves "App a1". A name of spaces only is already
                    // empty here: find_last_not_of gives npos, adding 1 wraps to 0, and erasing
                    // from 0 is fine. Padding between two wrapped lines is not removed.
                    joined.erase(joined.find_last_not_of(' ') + 1);
                    out.push_back(joined);
                }
        }
        return out;
    }

    std::optional<PromoEnv> e;
    std::unique_ptr<MoreApps> moreApps;
    std::unique_ptr<Carousel> carousel;
};

// Serves four records and five ids. On iOS "zz" falls out for want of a record and a2 for want of
// a link; on Android a3 falls out instead.
TEST_F(MoreAppsTest, TheGridSkipsIdsWithoutARecordOrThePlatformsLink) {
    const json apps = {{"a1", app("a1")},
                       {"a2", app("a2", false, true)},
                       {"a3", app("a3", true, false)},
                       {"a4", app("a4")}};
    serve("/ma.txt", file("1", {"a1", "zz", "a2", "a3", "a4"}, apps).dump());
    auto b = button();
    // No cache exists on this first run, so the feature reports that and fetches the file, which
    // then lies in m.cfg.
    EXPECT_EQ(events("moreappsdebug_noFileGetNewOne"), 1);
    EXPECT_TRUE(exists("m.cfg"));
    moreApps->openScreen();
    EXPECT_EQ(tileNames(), (std::vector<std::string>{"App a1", "App a3", "App a4"}));
    // No gaps: one tile under the other, 110 units apart.
    auto s = moreApps->screen();
    ASSERT_EQ(s->tiles.size(), 3u);
    EXPECT_FLOAT_EQ(s->tiles[1]->y - s->tiles[0]->y, 110);
    EXPECT_FLOAT_EQ(s->tiles[2]->y - s->tiles[1]->y, 110);
    moreApps->closeScreen();

    // The platform is switched before a new environment is built, and a separate MoreApps runs on
    // it. This one asks for /ma_android.txt and judges the same records by their Android link.
    settings.android = true;
    PromoEnv android = env();
    MoreApps onAndroid(android);
    serve("/ma_android.txt", file("1", {"a1", "a2", "a3", "a4"}, apps).dump());
    // Moves the time on, so that the new check is not held back as coming too soon after the last
    // one.
    clock.now += 100;
    auto b2 = onAndroid.createMoreAppsButton();
    settle();
    onAndroid.openScreen();
    auto sa = onAndroid.screen();
    ASSERT_TRUE(sa);
    EXPECT_EQ(sa->tiles.size(), 3u); // a3 has no Android link
    onAndroid.closeScreen();
}

// The same tile is touched twice: once with a movement of 17 units, which must count as scrolling,
// and once without, which must count as a tap.
TEST_F(MoreAppsTest, ADragOfSeventeenUnitsScrollsATapOpensTheLinkAndCloses) {
    json apps = json::object();
    std::vector<std::string> order;
    for (const char* id : {"a1", "a2", "a3", "a4", "a5", "a6"}) {
        apps[id] = app(id);
        order.push_back(id);
    }
    serve("/ma.txt", file("1", order, apps).dump());
    auto b = button();
    wait(700); // the button's entrance
    const Bounds bb = b->button->contentBounds();
    injectTouch(TouchPhase::Began, (bb.xMin + bb.xMax) / 2, (bb.yMin + bb.yMax) / 2);
    injectTouch(TouchPhase::Ended, (bb.xMin + bb.xMax) / 2, (bb.yMin + bb.yMax) / 2);
    auto s = moreApps->screen();
    ASSERT_TRUE(s);
    EXPECT_EQ(events("moreapps_moreapps_opened"), 1);
    wait(400); // the slide up
    // Measured only after the slide up, since the bounds are still moving before that and the
    // touch would land elsewhere.
    const Bounds t = s->tiles[1]->contentBounds();
    const float x = (t.xMin + t.xMax) / 2, y = (t.yMin + t.yMax) / 2;
    injectTouch(TouchPhase::Began, x, y);
    injectTouch(TouchPhase::Moved, x, y - 17);
    injectTouch(TouchPhase::Ended, x, y - 17);
    // The content follows the finger one to one: 17 units up give a scroll position of -17. The
    // release must neither open the link nor close the screen.
    EXPECT_FLOAT_EQ(s->scroll->scrollY(), -17);
    EXPECT_TRUE(opened().empty());
    EXPECT_EQ(moreApps->screen(), s);

    wait(1000);
    // The tile has moved with the scrolling, so its earlier bounds no longer hold. The wait before
    // lets any movement after the release come to rest.
    const Bounds t2 = s->tiles[1]->contentBounds();
    injectTouch(TouchPhase::Began, (t2.xMin + t2.xMax) / 2, (t2.yMin + t2.yMax) / 2);
    injectTouch(TouchPhase::Ended, (t2.xMin + t2.xMax) / 2, (t2.yMin + t2.yMax) / 2);
    EXPECT_EQ(opened(), std::vector<std::string>{"https://store.example/a2"});
    EXPECT_EQ(events("moreapps_link_open_https://store.example/a2"), 1);
    EXPECT_EQ(moreApps->screen(), nullptr);
    // The test's own pointer keeps the screen object alive after MoreApps has let go of it, so its
    // removal from the stage can still be checked.
    EXPECT_TRUE(s->isRemoved());
}

// Six tiles, 110 units apart, make the grid longer than the screen. The scroll position runs from
// 0 at the top down to a negative minimum at the last tile.
TEST_F(MoreAppsTest, TheWheelScrollsTheGridToItsLastTileAndBackAndNoFurther) {
    json apps = json::object();
    std::vector<std::string> order;
    for (const char* id : {"a1", "a2", "a3", "a4", "a5", "a6"}) {
        apps[id] = app(id);
        order.push_back(id);
    }
    serve("/ma.txt", file("1", order, apps).dump());
    auto b = button();
    wait(700);
    moreApps->openScreen();
    auto s = moreApps->screen();
    ASSERT_TRUE(s);
    wait(400); // the slide up
    ScrollView& view = *s->scroll;
    const float end = view.minScrollY();
    // Without something to scroll the checks below would pass trivially, so the test stops here if
    // the grid fits on the screen.
    ASSERT_LT(end, 0);
    // Measures anew at each call, because the bounds change with the scroll position.
    const auto lastTileBottom = [&] { return s->tiles.back()->contentBounds().yMax; };
    EXPECT_GT(lastTileBottom(), sh);
    const Point over{cx, cy};
    // A hundred quarter notches make 25 notches, more than the grid needs. The position must stop
    // exactly at the minimum and not run past it.
    for (int i = 0; i < 100; ++i)
        injectWheel(over, -0.25f); // a touchpad, in quarter notches
    EXPECT_FLOAT_EQ(view.scrollY(), end);
    EXPECT_LE(lastTileBottom(), sh);
    // At the end, a further turn downwards is not taken, hence false. The large turn back is
    // taken, hence true, and is cut off at 0.
    EXPECT_FALSE(injectWheel(over, -1));
    EXPECT_TRUE(injectWheel(over, 1000));
    EXPECT_FLOAT_EQ(view.scrollY(), 0);
    // The End and Home keys must reach the same two limits as the wheel.
    EXPECT_TRUE(scrollByKey(ScrollKey::End));
    EXPECT_FLOAT_EQ(view.scrollY(), end);
    EXPECT_TRUE(scrollByKey(ScrollKey::Home));
    EXPECT_FLOAT_EQ(view.scrollY(), 0);
    EXPECT_TRUE(opened().empty()) << "scrolling follows no link";
}

TEST_F(MoreAppsTest, EscapeClosesTheScreenAsItsCloseButtonDoesAndReturnGoesNoFurther) {
    serve("/ma.txt", file("1", {"a1", "a2"}, {{"a1", app("a1")}, {"a2", app("a2")}}).dump());
    auto b = button();
    wait(700);
    moreApps->openScreen();
    ASSERT_TRUE(moreApps->screen());
    wait(400);
    EXPECT_FALSE(offerKeyAction(stage(), KeyAction::Default)); // covers the menu beneath
    EXPECT_TRUE(moreApps->screen());
    // The key is accepted at once, but the screen is gone only after its closing movement, so the
    // test waits before looking.
    EXPECT_TRUE(offerKeyAction(stage(), KeyAction::Cancel));
    wait(600);
    EXPECT_EQ(moreApps->screen(), nullptr);
}

// Lays out the bar with headlines of different length and on two kinds of device. In each case the
// headline must end left of the close button and stay within the bar and the screen.
TEST_F(MoreAppsTest, TheHeadlineAndTheMakersLogoKeepClearOfTheCloseButton) {
    struct Case {
        const char* name;
        std::optional<std::string> headline; // none: the default one
        bool ipad;
    };
    const Case cases[] = {{"default", std::nullopt, false},
                          {"default on an iPad", std::nullopt, true},
                          {"short", "Apps", false},
                          {"very long", "Ever so many more apps and games from the maker", false}};
    // Each row gets a file with a date of its own, so it counts as new against the one the row
    // before left in the cache.
    int date = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        json f = file(std::to_string(++date), {"a1"}, {{"a1", app("a1")}});
        if (c.headline) f["headline_en"] = *c.headline;
        serve("/ma.txt", f.dump());
        // Has to be set before env() is called, as the row's screen is laid out from that
        // environment.
        settings.ipad = c.ipad;
        PromoEnv here = env();
        MoreApps screenOf(here);
        clock.now += 100;
        auto b = screenOf.createMoreAppsButton();
        layer->insert(b);
        settle();
        screenOf.openScreen();
        wait(400);
        auto s = screenOf.screen();
        // All three parts are used below, so a missing one ends the test here and does not lead to
        // a null access.
        ASSERT_TRUE(s && s->headline && s->closeButton);
        const Bounds head = s->headline->contentBounds(), close = s->closeButton->contentBounds();
        EXPECT_LT(head.xMax, close.xMin);
        EXPECT_GE(head.xMin, 0);
        // Still in the bar.
        const Bounds bar = s->bar->contentBounds();
        EXPECT_GE(head.yMin, bar.yMin);
        EXPECT_LE(head.yMax, bar.yMax);
        if (c.headline && *c.headline == "Apps") { // room enough: centred, as it was
            EXPECT_NEAR((head.xMin + head.xMax) / 2, screenWidth / 2, 0.5f);
        }
        screenOf.closeScreen();
        // The button sits in the fixture's layer, which outlives this row's MoreApps and
        // environment. Taking it out keeps it from staying behind without them and from piling up
        // under the next row's.
        b->removeSelf();
    }
}

// The second file is newer and lists one more app, but is switched off for this app. It must be
// reported and dropped, with the cached first file left byte for byte as it was.
TEST_F(MoreAppsTest, AFileSwitchedOffForThisAppKeepsTheOldCache) {
    serve("/ma.txt", file("1", {"a1"}, {{"a1", app("a1")}}).dump());
    auto b = button();
    const auto cached = local("m.cfg");
    json off = file("2", {"a1", "a2"}, {{"a1", app("a1")}, {"a2", app("a2")}});
    // Keyed by the app's id, with the value as the text "false" and not as a JSON boolean.
    off["activated"] = {{"q27", "false"}};
    serve("/ma.txt", off.dump());
    bag.setProperty("laststart", 0); // 0 forces a new check
    moreApps->refreshOnResume();
    settle();
    EXPECT_EQ(events("moreappsdebug_error_deActivatedApp"), 1);
    EXPECT_EQ(local("m.cfg"), cached);

    // A later run without network goes on with the old file.
    server.stop();
    // A fresh object has nothing in memory and the server is stopped, so the data can come only
    // from m.cfg. The date "1" shows that the switched-off file was not stored.
    MoreApps next(*e);
    auto b2 = next.createMoreAppsButton();
    settle();
    ASSERT_TRUE(next.data());
    EXPECT_EQ((*next.data())["date"], "1");
    wait(600); // set up: the button comes in
    EXPECT_GT(b2->button->alpha, 0.9f);
}

// Both features keep an icon under the app's id, here a1.png. The carousel's file may therefore
// delete an icon that the more-apps screen fetched, and the hit counts show which ones were loaded
// again.
TEST_F(MoreAppsTest, ShouldUpdateIconsDeletesIconsTheOtherFeatureSharesAndBothFetchThemAgain) {
    const json apps = {{"a1", app("a1")}, {"a2", app("a2")}};
    serve("/ma.txt", file("1", {"a1", "a2"}, apps).dump());
    auto b = button();
    moreApps->openScreen();
    settle();
    EXPECT_TRUE(exists("a1.png"));
    EXPECT_EQ(hitsOf("/icons/a1.png"), 1);
    moreApps->closeScreen();

    // Holds records for a1 and a2 but orders only a1. The order and not the records decides which
    // icons are thrown away.
    json update = file("2", {"a1"}, apps);
    update["shouldupdateicons"] = "true";
    serve("/mc.txt", update.dump());
    auto c = carousel->createCarousel();
    layer->insert(c);
    settle();
    EXPECT_EQ(hitsOf("/icons/a1.png"), 2); // deleted, then fetched again by the carousel
    EXPECT_TRUE(exists("a1.png"));
    EXPECT_EQ(hitsOf("/icons/a2.png"), 1); // not in the carousel file's order: kept
}

// Ids become file names, as a1 becomes a1.png. Ids with path parts and one of 65 characters must
// be skipped by both features, leaving a1 as the only tile and the only plate.
TEST_F(MoreAppsTest, HostileIdsWriteNothingOutsideTheDocumentsDirectory) {
    const std::string longId(65, 'a');
    json apps = {{"../../x", app("x")}, {"a/b", app("x")}, {longId, app("x")}, {"a1", app("a1")}};
    json f = file("1", {"../../x", "a/b", longId, "a1"}, apps);
    // The banner id and the featured id take other routes than the order list, and the two update
    // flags bring in the steps that replace files. The same ids must be refused there too.
    f["bannerid"] = "../../banner";
    f["banner_en"] = "icons/a1.png";
    f["featured"] = "../../x";
    f["shouldupdateicons"] = "true";
    f["shouldupdatebanner"] = "true";
    // Really served, so a fetch for a refused id would succeed and show in the hits and among the
    // files.
    serve("/icons/x.png", png());
    serve("/ma.txt", f.dump());
    serve("/mc.txt", f.dump());
    auto b = button();
    moreApps->openScreen();
    auto c = carousel->createCarousel();
    layer->insert(c);
    settle();
    EXPECT_EQ(hitsOf("/icons/x.png"), 0);
    EXPECT_EQ(moreApps->screen()->tiles.size(), 1u);
    EXPECT_EQ(c->carousel->plates.size(), 1u);
    for (const std::string& file : docFiles())
        EXPECT_EQ(file.rfind("docs/", 0), 0u) << file;
    // The exact list also rules out stray files inside the directory, such as a banner or an icon
    // under a changed name.
    EXPECT_EQ(docFiles(),
              (std::vector<std::string>{"docs/a1.png", "docs/m.cfg", "docs/mc.cfg", "docs/s.cfg"}));
}

TEST_F(MoreAppsTest, TheCarouselChangesEveryFourSecondsInOrderAndStartsOverAtTheEnd) {
    const json apps = {{"a1", app("a1")}, {"a2", app("a2")}, {"a3", app("a3")}, {"a4", app("a4")}};
    json f = file("1", {"a1", "a2", "a3", "a4"}, apps);
    // The three orders differ in length, so the plate count tells which one was used: 3 for this
    // one, 1 for "order_en", 4 for the plain "order".
    f["order_q27_en"] = {"a3", "a1", "a2"}; // this app in this language wins
    f["order_en"] = {"a4"};
    serve("/mc.txt", f.dump());
    auto c = carousel->createCarousel();
    layer->insert(c);
    settle();
    ASSERT_TRUE(c->carousel);
    auto& plates = c->carousel->plates;
    ASSERT_EQ(plates.size(), 3u);
    // The last child is drawn in front, so its place in plates says which app is showing. Counted
    // from 1; 0 means that the front child is no plate.
    auto top = [&] {
        std::shared_ptr<DisplayObject> last;
        for (const auto& child : c->carousel->children())
            last = child;
        for (std::size_t i = 0; i < plates.size(); ++i)
            if (plates[i] == last) return static_cast<int>(i + 1);
        return 0;
    };
    std::vector<int> shown{top()};
    wait(350);
    EXPECT_FLOAT_EQ(plates[0]->alpha, 1);
    // Each wait spans one change. Starting 350 ms in, the looks fall about 350 ms after a change,
    // well away from the next one.
    for (int i = 0; i < 3; ++i) {
        wait(4000);
        shown.push_back(top());
    }
    EXPECT_EQ(shown, (std::vector<int>{1, 2, 3, 1}));
    // Mid cross-fade the incoming plate is in, the outgoing still fading out.
    // About 250 ms into the next change (1 -> 2); the plates' timer starts
    // when the file's answer lands, which may be a frame later or earlier.
    wait(3900);
    // By the waits so far it is 350 + 3 x 4000 + 3900 = 16250 ms, about 250 after the change at
    // 16000. The new plate is already opaque while the old one is still more than half visible, so
    // nothing shows through between them.
    EXPECT_FLOAT_EQ(plates[1]->alpha, 1);
    EXPECT_GT(plates[0]->alpha, 0.5f);
    wait(450);
    EXPECT_FLOAT_EQ(plates[0]->alpha, 0);

    // A tap opens the shown app's link.
    const Bounds b = plates[1]->contentBounds();
    injectTouch(TouchPhase::Began, (b.xMin + b.xMax) / 2, (b.yMin + b.yMax) / 2);
    injectTouch(TouchPhase::Ended, (b.xMin + b.xMax) / 2, (b.yMin + b.yMax) / 2);
    // plates[1] is the second entry of the order a3, a1, a2, so the tap must open a1's link and
    // not that of the second record.
    EXPECT_EQ(opened(), std::vector<std::string>{"https://store.example/a1"});
}

} // namespace
} // namespace orv::testing
