/*
 * Runs whole games through the AppTest fixture and checks what a start builds, what an end removes
 * and what survives into the next run. A test that needs a certain device, directory or saved file
 * prepares it before start(), then drives the game with wait, tap and dispatchSystemEvent. Results
 * are read from game(), from the stage and from the trace, whose line order shows the order of the
 * startup steps. Time moves by wait, in milliseconds, and some tests depend on the splash being
 * gone after 600 of them.
 */
#include "app_fixture.h"

#include "content/content.h"
#include "content/lang.h"
#include "platform/store/kvstore.h"
#include "setup/layers.h"
#include "storage/db.h"
#include "storage/options.h"
#include "storage/property_bag.h"

#include <fstream>
#include <optional>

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
    EXPECT_EQ(currentSlideType(game().layers), SlideType::MainMenu);
    EXPECT_EQ(game().db.getCoins(), 100);
    EXPECT_EQ(game().db.getBombs(), 4);
    EXPECT_EQ(game().db.getReveals(), 3);
    EXPECT_EQ(game().rules.letterKeyboardAmount, 14);
    EXPECT_DOUBLE_EQ(game().rules.regularIphoneScale, 1.1833333333333333);
    EXPECT_TRUE(game().rules.releaseBuild);
    EXPECT_EQ(game().rules.appFont, "Curse Casual JVE");
    EXPECT_EQ(game().rules.shopItems.bonus.front(), "facebook");
    EXPECT_TRUE(game().rules.device.isTall);

    // Layers bottom to top; the shell inside sg.
    ASSERT_TRUE(game().layers.sg && game().layers.pg && game().layers.tg && game().layers.mg);
    const auto& kids = stage().children();
    auto pos = [&](const DisplayObject* o) {
        for (size_t i = 0; i < kids.size(); ++i)
            if (kids[i].get() == o) return static_cast<long>(i);
        return -1L;
    };
    EXPECT_LT(pos(game().layers.sg.get()), pos(game().layers.pg.get()));
    EXPECT_LT(pos(game().layers.pg.get()), pos(game().layers.tg.get()));
    if (const auto& background = game().layers.background) {
        EXPECT_LT(pos(background.get()), pos(game().layers.sg.get()));
    }
    // mg sits inside sg and so has no index of its own on the stage; its parent is checked
    // instead.
    EXPECT_EQ(game().layers.mg->parent(), game().layers.sg.get());
}

TEST_F(AppTest, StepsRunInOrder) {
    // A saved German choice: the catalogue must be chosen before the store
    // opens, or the progress would go to the English records.
    std::ofstream(root / "docs" / "s.cfg") << "language=de\n";
    start();
    EXPECT_EQ(game().lang.language, "de");
    game().db.updateScore("arcade", 5);
    // Built from the German suffix, so a hit shows that the score did not go to the English
    // record.
    const std::string germanKey =
        game().db.dbid().at("score_arcade") + game().db.dbid().at("lang_de");
    EXPECT_TRUE(game().db.box()->get(germanKey));

    // Chrome first, the audio mode after the settings, the badge near the end.
    const long status = traceIndex("statusBar"), audio = traceIndex("audioMode"),
               badge = traceIndex("badge");
    // A missing line has index -1, which would pass as earlier than the others, so each is ruled
    // out before the order is compared.
    ASSERT_GE(status, 0);
    ASSERT_GE(audio, 0);
    ASSERT_GE(badge, 0);
    EXPECT_LT(status, audio);
    EXPECT_LT(audio, badge);
    EXPECT_EQ(trace().lines()[static_cast<size_t>(badge)]["number"], 0);
}

TEST_F(AppTest, EndingTheGameTakesItsLayersAndKeepsOnlyItsFiles) {
    start();
    // The only setting stored before the end, so the file must hold exactly this one line
    // afterwards.
    game().propertyBag.setProperty("sound", false);
    EXPECT_TRUE(game().db.isOpen());
    EXPECT_EQ(game().propertyBag.file(), root / "docs" / "s.cfg");
    ASSERT_FALSE(game().lang.languages.empty());
    game().lang.language = "de"; // not stored: the next game starts in English
    // The copy shares ownership of the layers, so they can still be asked about their removal once
    // the game is gone.
    const Layers shown = game().layers;
    endGame();
    for (const DisplayObject* layer : {static_cast<const DisplayObject*>(shown.sg.get()),
                                       static_cast<const DisplayObject*>(shown.pg.get()),
                                       static_cast<const DisplayObject*>(shown.tg.get()),
                                       static_cast<const DisplayObject*>(shown.mg.get()),
                                       static_cast<const DisplayObject*>(shown.mg->bar.get())})
        EXPECT_TRUE(layer->isRemoved());
    EXPECT_EQ(*readFile(root / "docs" / "s.cfg"), "sound=false\n");
    nextRun();
    start();
    EXPECT_EQ(game().lang.language, "en");
    EXPECT_FALSE(game().propertyBag.getProperty("sound").flag().value_or(true));
}

// Two games on two engines, each engine bound in turn while its game runs:
// what one game plays, shows and stores, the other never sees.
TEST_F(AppTest, TwoGamesRunSideBySideOnTwoEngines) {
    // The second game with its engine. A game's end needs its own engine in use, so the destructor
    // binds it and resets the game while the guard still stands; leaving that to member
    // destruction would end the game after the guard is gone. engine is declared first so that it
    // outlives game.
    struct OtherRun {
        Engine engine;
        std::optional<Game> game;
        ~OtherRun() {
            const Engine::Use on(engine);
            game.reset();
        }
    } other;
    {
        // Use binds the engine for this scope only: the directories, device and services set below
        // are the second game's, and the fixture's engine is back when the block ends.
        const Engine::Use on(other.engine);
        std::filesystem::create_directories(root / "docs2");
        std::ofstream(root / "docs2" / "s.cfg") << "language=de\n";
        setDirectories({ORVINDA_TEST_RESOURCES, root / "docs2", root / "tmp2"});
        useDevice("iphone5");
        useRecordingServices();
        other.game.emplace(other.engine, LaunchOptions{});
        ASSERT_TRUE(other.game->started()) << other.game->error();
    }
    // The fixture's own game, started while the other is alive; 700 ms takes it past the splash so
    // that the tap below counts.
    start();
    wait(700);
    game().db.unlock("first_play");
    game().db.updateScore("arcade", 7);
    game().db.changeBombs(-2);
    tap(160, 145); // play
    wait(600);
    ASSERT_EQ(currentSlideType(game().layers), SlideType::Quiz);
    {
        const Engine::Use on(other.engine);
        wait(700);
        Game& second = *other.game;
        EXPECT_EQ(second.lang.language, "de");
        // The first game has scored 7 and spent two of its 4 bombs by now; the second still has
        // its starting values.
        EXPECT_EQ(second.db.getScore("arcade"), 1);
        EXPECT_EQ(second.db.getBombs(), 4);
        EXPECT_EQ(currentSlideType(second.layers), SlideType::MainMenu);
        EXPECT_EQ(stage().numChildren(), other.engine.stage.root->numChildren());
        second.db.changeReveals(-3);
    }
    EXPECT_EQ(game().lang.language, "en");
    EXPECT_EQ(game().db.getReveals(), 3);
    EXPECT_EQ(game().db.getScore("arcade"), 7);
    EXPECT_EQ(currentSlideType(game().layers), SlideType::Quiz) << "still on its question";
    EXPECT_NE(&stage(), other.engine.stage.root.get());
}

// A game torn down on another engine would remove another stage's objects
// and cancel another clock's timers: it stops the program instead.
TEST_F(AppTest, AGameEndingOnAnotherEngineStopsTheProgram) {
    GTEST_FLAG_SET(death_test_style, "fast"); // the child goes on from the started game
    start();
    // The block runs in a child process, so the game in this process stays whole for the fixture
    // to end. The child must die with this message on its error output.
    EXPECT_DEATH(
        {
            Engine other;
            const Engine::Use on(other);
            endGame();
        },
        "a game ending needs its own engine in use");
}

TEST_F(AppTest, EveryStartLoadsTheWordContentAfreshAndShutdownDropsIt) {
    start();
    // Taken by value, so the list survives the restart; checked as not empty, since two empty
    // lists would compare equal.
    const auto words = game().content.master.at("arcade");
    ASSERT_FALSE(words.empty());
    EXPECT_FALSE(game().content.names.at("sv").empty());
    restart(); // a start after another must not double the lists
    EXPECT_EQ(game().content.master.at("arcade"), words);
}

TEST_F(AppTest, SecondStartKeepsWhatWasPlayedTestBuildStartsFreshEveryTime) {
    start();
    game().db.changeBombs(-3);
    game().db.updateScore("arcade", 12);
    restart();
    EXPECT_EQ(game().db.getBombs(), 1);
    EXPECT_EQ(game().db.getScore("arcade"), 12);

    LaunchOptions test;
    test.testBuild = true;
    // Two rounds, because the first leaves 0 reveals behind (3 - 3): the second sees 3 again only
    // if its store was started afresh.
    for (int i = 0; i < 2; ++i) {
        restart(test);
        EXPECT_FALSE(game().rules.releaseBuild);
        EXPECT_TRUE(game().rules.testDb);
        EXPECT_EQ(game().db.getCoins(), 100);
        EXPECT_EQ(game().db.getBombs(), 4);
        EXPECT_EQ(game().db.getReveals(), 3);
        EXPECT_EQ(game().db.getScore("arcade"), 1);
        game().db.changeReveals(-3);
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
        endGame();
        nextRun();
        useRecordingServices(); // a store opened anew
        std::filesystem::remove_all(root / "docs" / "orvinda.db");
        if (!healthy)
            std::filesystem::create_directories(root / "docs" / "orvinda.db"); // cannot be a store
        trace().clear();
        start();
        EXPECT_TRUE(statuses().empty()) << "not under the splash";
        wait(1000);
        game().db.updateScore("arcade", 12);
        game().db.changeBombs(-1);
        wait(500);
        EXPECT_EQ(game().db.getScore("arcade"), 12) << "kept for the rest of the run";
        if (healthy) {
            EXPECT_TRUE(statuses().empty());
        } else {
            // Two changes were made, yet exactly one message is allowed, the one about progress
            // not being kept, in the game's language.
            EXPECT_EQ(statuses(),
                      std::vector<std::string>{game().lang.get("status_progress_not_kept")});
            EXPECT_TRUE(std::filesystem::is_directory(root / "docs" / "orvinda.db"))
                << "never moved aside";
        }
    }
}

TEST_F(AppTest, TestBuildShowsItsLabelAndReleaseDoesNot) {
    // Looks only at direct children of the stage and checks the type before the cast; an empty
    // pointer means no label.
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
    // This target lies under the taps at cx, cy. It counts a tap once, at its Ended phase, and
    // only if the splash let it through.
    auto target = newRect(game().layers.sg.get(), cx, cy, sw, sh);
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
    // 1 and not 3: the swallowed taps are lost, not delivered late.
    EXPECT_EQ(touched, 1);
}

TEST_F(AppTest, SystemEventsSetThePushFlagAndClearTheBadge) {
    start();
    // The start writes a badge line of its own, which would otherwise be added to the three
    // expected below.
    trace().clear();
    dispatchSystemEvent("applicationSuspend");
    EXPECT_TRUE(game().options.pushItWasSuspended);
    dispatchSystemEvent("applicationResume");
    wait(1900);
    EXPECT_TRUE(game().options.pushItWasSuspended); // still within two seconds of the return
    wait(200);
    EXPECT_FALSE(game().options.pushItWasSuspended);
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
    // Times from the first return: suspended again at 1000 ms, read at 2500 ms. The clearing due
    // at 2000 ms must not touch the flag set by the second suspend.
    wait(1500); // past the first return's two seconds
    EXPECT_TRUE(game().options.pushItWasSuspended);
    dispatchSystemEvent("applicationResume");
    wait(2100);
    EXPECT_FALSE(game().options.pushItWasSuspended);
}

TEST_F(AppTest, AndroidGetsItsOwnBonusActionsAndFonts) {
    useDevice("android-phone");
    start();
    EXPECT_TRUE(game().rules.device.isAndroid);
    EXPECT_FALSE(game().rules.device.isTall);
    EXPECT_EQ(game().rules.shopItems.bonus,
              (std::vector<std::string>{"moreapps", "fblike", "twitterfollow", "newsletter",
                                        "instagramfollow"}));
    EXPECT_EQ(game().rules.appFont, "k_appfont");
    EXPECT_FALSE(game().rules.completedMoreAppsButtonLink);
}

// A scratch resource folder holding only the given files.
class BrokenResourcesTest : public AppTest {
protected:
    // Fills res with the given texts and with unchanged copies of whichever of the two files is
    // not given, so only the given file can be at fault. Has to run before the start, which reads
    // from the directories set here.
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
    // Text that is not JSON, JSON with an empty platform section, and rules holding nothing but
    // categories: each has to stop the start with an error naming the file.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"rules.json", "{ not json"},
        {"settings.json", "{\"ios\": {}}"},
        {"rules.json", "{\"categories\": [\"arcade\"]}"},
    };
    for (const auto& [file, text] : cases) {
        useResources({{file, text}});
        EXPECT_FALSE(tryStart()) << file;
        EXPECT_NE(game().error().find(file), std::string::npos) << game().error();
        endGame();
        nextRun();
        // copy_file throws when the target exists, so the next case needs an empty folder: case
        // two would meet the rules.json left by case one.
        std::filesystem::remove_all(root / "res");
    }
}

} // namespace
} // namespace orv
