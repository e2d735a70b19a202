/*
 * Taps through the running game with the fixture's helpers and checks what the main menu and
 * category screen then show. Each test starts the game, waits for the menu, acts, waits again for
 * the slide to end, and reads the display tree and the database. Progress is often written
 * straight to the database, so the screen has to be rebuilt or reopened before the new level can
 * be read from it. The two helpers turn a menu into plain values: button centres by kind, and the
 * level text.
 */
#include "tests/play/game_fixture.h"

#include "content/content.h"
#include "content/lang.h"
#include "startup/shell.h"
#include "storage/db.h"

#include <map>

namespace orv {
namespace {

using testing::GameTest;

// Button kind -> its centre's height on the stage.
std::map<std::string, float> buttonHeights(const MainMenu& menu) {
    std::map<std::string, float> out;
    for (const auto& b : menu.btns) {
        const Bounds box = b->img->contentBounds();
        out[b->type] = (box.yMin + box.yMax) / 2;
    }
    return out;
}

// An absent badge gives an empty string, which matches no expected level; a badge that is present
// must hold a levelNumber with a label inside it.
std::string shownLevel() {
    auto badge = GameTest::find("badge", *GameTest::game().layers.mg->main);
    if (!badge) return "";
    auto number = GameTest::find("levelNumber", static_cast<Group&>(*badge));
    auto label = GameTest::find("label", static_cast<Group&>(*number));
    return static_cast<const Text&>(*label).text();
}

TEST_F(GameTest, FreshMenuHasFourButtonsAndLevelOneThenThreeLowerOnceRated) {
    start();
    wait(700);
    auto menu = std::dynamic_pointer_cast<MainMenu>(game().layers.mg->main);
    ASSERT_TRUE(menu);
    EXPECT_EQ(menu->buttonArray, (std::vector<std::string>{"play", "shop", "settings", "rate"}));
    EXPECT_EQ(shownLevel(), "1");
    const auto before = buttonHeights(*menu);
    // The play button is taller (its badge), so the others follow from it.
    EXPECT_FLOAT_EQ(before.at("shop"), 70 + (70 + 16) * 2 - 1 - 20);
    // This gives 393 against 221 for the shop button: 172 lower, which is two rows of 86.
    EXPECT_FLOAT_EQ(before.at("rate"), 70 + (70 + 16) * 4 - 1 - 20);

    auto rate = find("rate");
    tapOn(*rate);
    EXPECT_EQ(rate->alpha, 0.0f); // gone at once
    EXPECT_TRUE(game().db.isUnlocked("ratemainmenu"));

    // The unlock is stored, so the shorter menu is checked on a restarted game. The pointer must
    // be fetched again, since the old one belongs to the menu before the restart.
    restart();
    wait(700);
    menu = std::dynamic_pointer_cast<MainMenu>(game().layers.mg->main);
    EXPECT_EQ(menu->buttonArray, (std::vector<std::string>{"play", "shop", "settings"}));
    const auto after = buttonHeights(*menu);
    for (const auto& kind : {"play", "shop", "settings"})
        EXPECT_FLOAT_EQ(after.at(kind), before.at(kind) + 30) << kind;
}

TEST_F(GameTest, PlayTwiceQuicklyBuildsOneCategoryScreenAndTheFirstWordArrives) {
    start();
    wait(700);
    auto play = find("play");
    tapOn(*play);
    tapOn(*play);
    // The first two taps come at once and this third one 100 ms into the slide, while the play
    // button is still there to be hit.
    wait(100);
    tapOn(*play);
    EXPECT_EQ(findAll("cat").size(), 1u);
    EXPECT_EQ(currentSlideType(game().layers), SlideType::Quiz);

    wait(520);
    auto cat = currentCategoryScreen(game().layers);
    ASSERT_TRUE(cat);
    EXPECT_EQ(cat->x, 0.0f);
    auto q = question();
    ASSERT_TRUE(q);
    EXPECT_EQ(q->x, 0.0f);
    EXPECT_EQ(q->wordKey, game().content.master["arcade"].front());
    EXPECT_EQ(q->word, game().content.names["en"][q->wordKey].word);
    EXPECT_FALSE(q->categoryIsComplete);
    EXPECT_FALSE(find("main")); // the menu is gone after its slide
    auto bar = topBar(game().layers);
    EXPECT_EQ(bar->backIcon->alpha, 1.0f);
    EXPECT_EQ(bar->ib->alpha, 0.0f);
    EXPECT_EQ(findAll("q").size(), 1u);
}

TEST_F(GameTest, BackReturnsToTheMenuWhoseLevelFollowsProgressAndLanguage) {
    startAndPlay();
    game().db.updateScore("arcade", 5);
    tapOn(*topBar(game().layers)->backIcon);
    EXPECT_EQ(currentSlideType(game().layers), SlideType::MainMenu);
    wait(520);
    EXPECT_FALSE(currentCategoryScreen(game().layers));
    EXPECT_FALSE(find("cat"));
    ASSERT_TRUE(game().layers.mg->main);
    EXPECT_EQ(game().layers.mg->main->x, 0.0f);
    EXPECT_EQ(shownLevel(), "5");
    EXPECT_EQ(topBar(game().layers)->ib->alpha, 1.0f);
    EXPECT_EQ(topBar(game().layers)->backIcon->alpha, 0.0f);

    // Playing again opens word 5; a language without progress starts at 1.
    tapOn(*find("play"));
    wait(600);
    EXPECT_EQ(question()->number, 5);
    // Progress is kept by language, so the 5 reached above must not show in German. The shell is
    // rebuilt before the badge and logo are read.
    game().lang.set("de", game().propertyBag);
    game().rebuildShell();
    EXPECT_EQ(shownLevel(), "1");
    EXPECT_EQ(static_cast<const Image&>(*topBar(game().layers)->logo).file(),
              "images/bar_logo_de.png");
}

TEST_F(GameTest, AfterTheLastWordTheCompletedScreenReplacesTheQuestion) {
    start();
    wait(700);
    const int n = static_cast<int>(game().content.master["arcade"].size());
    // One past the last word is how a finished category is stored. The level badge shows that
    // number as it stands, and playing opens no question for it.
    game().db.updateScore("arcade", n + 1);
    game().rebuildShell();
    EXPECT_EQ(shownLevel(), std::to_string(n + 1));
    tapOn(*find("play"));
    wait(600);
    auto cat = currentCategoryScreen(game().layers);
    ASSERT_TRUE(cat && cat->q);
    EXPECT_FALSE(std::dynamic_pointer_cast<QuestionGroup>(cat->q));
    EXPECT_EQ(cat->currentWord, n + 1);
}

} // namespace
} // namespace orv
