#include "app_fixture.h"

#include "content/content.h"
#include "content/lang.h"
#include "platform/store/kvstore.h"
#include "setup/layers.h"
#include "storage/db.h"
#include "storage/options.h"
#include "storage/property_bag.h"

#include <fstream>

namespace orv {
namespace {

using testing::AppTest;

// Index of the first trace line of `kind` (matching `field` == value when given).
long traceIndex(const std::string& kind) {
    const auto& lines = trace().lines();
    for (size_t i = 0; i < lines.size(); ++i)
        if (lines[i]["kind"] == kind) return static_cast<long>(i);
    return -1;
}

TEST_F(AppTest, FreshStartReachesTheMainMenuWithTheStartingCounters) {
    start();
    EXPECT_EQ(currentSlideType(gameLayers()), SlideType::MainMenu);
    EXPECT_EQ(gameDb().getCoins(), 100);
    EXPECT_EQ(gameDb().getBombs(), 4);
    EXPECT_EQ(gameDb().getReveals(), 3);
    EXPECT_EQ(gameRules().letterKeyboardAmount, 14);
    EXPECT_DOUBLE_EQ(gameRules().regularIphoneScale, 1.1833333333333333);
    EXPECT_TRUE(gameRules().releaseBuild);
    EXPECT_EQ(gameRules().appFont, "Curse Casual JVE");
    EXPECT_EQ(gameRules().shopItems.bonus.front(), "facebook");
    EXPECT_TRUE(gameRules().device.isTall);

    // Layers bottom to top; the shell inside sg.
    ASSERT_TRUE(gameLayers().sg && gameLayers().pg && gameLayers().tg && gameLayers().mg);
    const auto& kids = stage().children();
    auto pos = [&](const DisplayObject* o) {
        for (size_t i = 0; i < kids.size(); ++i)
            if (kids[i].get() == o) return static_cast<long>(i);
        return -1L;
    };
    EXPECT_LT(pos(gameLayers().sg.get()), pos(gameLayers().pg.get()));
    EXPECT_LT(pos(gameLayers().pg.get()), pos(gameLayers().tg.get()));
    if (const auto& background = gameLayers().background) {
        EXPECT_LT(pos(background.get()), pos(gameLayers().sg.get()));
    }
    EXPECT_EQ(gameLayers().mg->parent(), gameLayers().sg.get());
}

TEST_F(AppTest, StepsRunInOrder) {
    // A saved German choice: the catalogue must be chosen before the store
    // opens, or the progress would go to the English records.
    std::ofstream(root / "docs" / "s.cfg") << "language=de\n";
    start();
    EXPECT_EQ(lang.language, "de");
    gameDb().updateScore("arcade", 5);
    const std::string germanKey =
        gameDb().dbid().at("score_arcade") + gameDb().dbid().at("lang_de");
    EXPECT_TRUE(gameDb().box()->get(germanKey));

    // Chrome first, the audio mode after the settings, the badge near the end.
    const long status = traceIndex("statusBar"), audio = traceIndex("audioMode"),
               badge = traceIndex("badge");
    ASSERT_GE(status, 0);
    ASSERT_GE(audio, 0);
    ASSERT_GE(badge, 0);
    EXPECT_LT(status, audio);
    EXPECT_LT(audio, badge);
    EXPECT_EQ(trace().lines()[static_cast<size_t>(badge)]["number"], 0);
}

TEST_F(AppTest, ShutdownClosesTheStoreAndEmptiesTheSettingsBagAndTheCatalogue) {
    start();
    gameSettings().setProperty("sound", false);
    EXPECT_TRUE(gameDb().isOpen());
    EXPECT_EQ(gameSettings().file(), root / "docs" / "s.cfg");
    ASSERT_FALSE(lang.languages.empty());
    lang.language = "de";
    shutdownGame();
    EXPECT_TRUE(lang.languages.empty()); // no texts of the last run
    EXPECT_EQ(lang.language, "en");
    EXPECT_FALSE(gameDb().isOpen());
    EXPECT_TRUE(gameSettings().file().empty());
    EXPECT_FALSE(gameSettings().has("sound"));
    gameSettings().setProperty("sound", true); // an empty bag writes no file
    EXPECT_EQ(*readFile(root / "docs" / "s.cfg"), "sound=false\n");
}

TEST_F(AppTest, EveryStartLoadsTheWordContentAfreshAndShutdownDropsIt) {
    start();
    const auto words = gameContent().master.at("arcade");
    ASSERT_FALSE(words.empty());
    EXPECT_FALSE(gameContent().names.at("sv").empty());
    restart(); // loading appends to the lists: a start after shutdown must not double them
    EXPECT_EQ(gameContent().master.at("arcade"), words);
    shutdownGame();
    EXPECT_TRUE(gameContent().master.empty());
    EXPECT_TRUE(gameContent().names.empty());
    EXPECT_TRUE(gameContent().credits.empty());
}

TEST_F(AppTest, SecondStartKeepsWhatWasPlayedTestBuildStartsFreshEveryTime) {
    start();
    gameDb().changeBombs(-3);
    gameDb().updateScore("arcade", 12);
    restart();
    EXPECT_EQ(gameDb().getBombs(), 1);
    EXPECT_EQ(gameDb().getScore("arcade"), 12);

    LaunchOptions test;
    test.testBuild = true;
    for (int i = 0; i < 2; ++i) {
        restart(test);
        EXPECT_FALSE(gameRules().releaseBuild);
        EXPECT_TRUE(gameRules().testDb);
        EXPECT_EQ(gameDb().getCoins(), 100);
        EXPECT_EQ(gameDb().getBombs(), 4);
        EXPECT_EQ(gameDb().getReveals(), 3);
        EXPECT_EQ(gameDb().getScore("arcade"), 1);
        gameDb().changeReveals(-3);
    }
}

TEST_F(AppTest, AStoreThatCannotKeepProgressSaysSoOnceAfterTheSplash) {
    auto statuses = [] {
        std::vector<std::string> out;
        for (const auto& l : trace().linesOfKind("status"))
            out.push_back(l.value("text", ""));
        return out;
    };
    for (bool healthy : {true, false}) {
        SCOPED_TRACE(healthy);
        shutdownGame();
        nextRun();
        useRecordingServices(); // a store opened anew
        std::filesystem::remove_all(root / "docs" / "orvinda.db");
        if (!healthy)
            std::filesystem::create_directories(root / "docs" / "orvinda.db"); // cannot be a store
        trace().clear();
        start();
        EXPECT_TRUE(statuses().empty()) << "not under the splash";
        wait(1000);
        gameDb().updateScore("arcade", 12);
        gameDb().changeBombs(-1);
        wait(500);
        EXPECT_EQ(gameDb().getScore("arcade"), 12) << "kept for the rest of the run";
        if (healthy) {
            EXPECT_TRUE(statuses().empty());
        } else {
            EXPECT_EQ(statuses(), std::vector<std::string>{lang.get("status_progress_not_kept")});
            EXPECT_TRUE(std::filesystem::is_directory(root / "docs" / "orvinda.db"))
                << "never moved aside";
        }
    }
}

TEST_F(AppTest, TestBuildShowsItsLabelAndReleaseDoesNot) {
    auto findLabel = [] {
        for (const auto& k : stage().children())
            if (k->type() == ObjectType::Text &&
                static_cast<const Text&>(*k).text() == "TEST VERSION")
                return std::static_pointer_cast<Text>(k);
        return std::shared_ptr<Text>();
    };
    start();
    EXPECT_FALSE(findLabel());
    LaunchOptions test;
    test.testBuild = true;
    restart(test);
    auto label = findLabel();
    ASSERT_TRUE(label);
    EXPECT_FLOAT_EQ(label->alpha, 0.5f);
    EXPECT_FLOAT_EQ(label->fontSize(), 48);
    EXPECT_FLOAT_EQ(label->contentBounds().yMin, 0);
    wait(5000);
    EXPECT_FALSE(label->isRemoved()); // it stays for the whole run
}

TEST_F(AppTest, SplashSwallowsTouchesForTheFirst600Ms) {
    start();
    int touched = 0;
    auto target = newRect(gameLayers().sg.get(), cx, cy, sw, sh);
    target->setTouchListener([&](const TouchEvent& e) {
        if (e.phase == TouchPhase::Ended) ++touched;
        return true;
    });
    wait(300);
    tap(cx, cy);
    wait(250); // 550 ms
    tap(cx, cy);
    EXPECT_EQ(touched, 0);
    wait(100); // past 600 ms the splash is gone
    tap(cx, cy);
    EXPECT_EQ(touched, 1);
}

TEST_F(AppTest, SystemEventsSetThePushFlagAndClearTheBadge) {
    start();
    trace().clear();
    dispatchSystemEvent("applicationSuspend");
    EXPECT_TRUE(gameOptions().pushItWasSuspended);
    dispatchSystemEvent("applicationResume");
    wait(1900);
    EXPECT_TRUE(gameOptions().pushItWasSuspended); // still within two seconds of the return
    wait(200);
    EXPECT_FALSE(gameOptions().pushItWasSuspended);
    dispatchSystemEvent("applicationOpen");
    const auto badges = trace().linesOfKind("badge");
    ASSERT_EQ(badges.size(), 3u);
    for (const auto& b : badges)
        EXPECT_EQ(b["number"], 0);
}

TEST_F(AppTest, SuspendedAgainSoonAfterAReturnStaysFlaggedWhileSuspended) {
    start();
    dispatchSystemEvent("applicationSuspend");
    dispatchSystemEvent("applicationResume");
    wait(1000);
    dispatchSystemEvent("applicationSuspend");
    wait(1500); // past the first return's two seconds
    EXPECT_TRUE(gameOptions().pushItWasSuspended);
    dispatchSystemEvent("applicationResume");
    wait(2100);
    EXPECT_FALSE(gameOptions().pushItWasSuspended);
}

TEST_F(AppTest, AndroidGetsItsOwnBonusActionsAndFonts) {
    useDevice("android-phone");
    start();
    EXPECT_TRUE(gameRules().device.isAndroid);
    EXPECT_FALSE(gameRules().device.isTall);
    EXPECT_EQ(gameRules().shopItems.bonus,
              (std::vector<std::string>{"moreapps", "fblike", "twitterfollow", "newsletter",
                                        "instagramfollow"}));
    EXPECT_EQ(gameRules().appFont, "k_appfont");
    EXPECT_FALSE(gameRules().completedMoreAppsButtonLink);
}

// A scratch resource folder holding only the given files.
class BrokenResourcesTest : public AppTest {
protected:
    void useResources(const std::map<std::string, std::string>& files) {
        const auto res = root / "res";
        std::filesystem::create_directories(res);
        for (const auto& [name, text] : files)
            std::ofstream(res / name) << text;
        for (const char* name : {"rules.json", "settings.json"})
            if (!files.contains(name))
                std::filesystem::copy_file(std::filesystem::path(ORVINDA_TEST_RESOURCES) / name,
                                           res / name);
        setDirectories({res, root / "docs", root / "tmp"});
    }
};

TEST_F(BrokenResourcesTest, MissingOrMalformedRulesOrSettingsStopWithTheFileNamed) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"rules.json", "{ not json"},
        {"settings.json", "{\"ios\": {}}"},
        {"rules.json", "{\"categories\": [\"arcade\"]}"},
    };
    for (const auto& [file, text] : cases) {
        useResources({{file, text}});
        EXPECT_FALSE(startGame()) << file;
        EXPECT_NE(startupError().find(file), std::string::npos) << startupError();
        shutdownGame();
        nextRun();
        std::filesystem::remove_all(root / "res");
    }
}

} // namespace
} // namespace orv
