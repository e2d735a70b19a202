// Whole play-throughs: every word of the category spelled on the letter
// keyboard, in every language, and a language switch halfway through.
#include "tests/play/game_fixture.h"

#include "game/completed.h"
#include "game/settings_menu.h"
#include "game/top_bar.h"

namespace orv::testing {
namespace {

class PlayThroughTest : public GameTest {
protected:
    // Solves `count` words in a row from the one in view, checking each is
    // the stored current word in the current language.
    void playWords(int count) {
        for (int i = 0; i < count; ++i) {
            auto q = question();
            ASSERT_TRUE(q);
            const int number = game().db.getScore("arcade");
            ASSERT_EQ(q->number, number);
            const auto& key = game().content.master["arcade"][static_cast<size_t>(number - 1)];
            ASSERT_EQ(q->word, game().content.names[game().lang.language][key].word);
            solve(*q);
            ASSERT_FALSE(q->canPressButtons) << q->word;
            waitForPanel();
            pressNext();
        }
    }
    void backToMainMenu() {
        tapOn(*topBar(game().layers)->backIcon);
        wait(700);
    }
    void chooseLanguage(const std::string& code) {
        tapOn(*find("settings"));
        wait(300);
        auto menu = findAs<SettingsMenu>("info");
        ASSERT_TRUE(menu);
        tapOn(*menu->languageButton);
        wait(300);
        tapOn(*find(code));
        wait(300);
        tapOn(*topBar(game().layers)->cb);
        wait(300);
        ASSERT_EQ(game().lang.language, code);
    }
};

TEST_F(PlayThroughTest, EveryWordInEveryLanguageEndsOnTheCompletedScreenWithEveryBonusPaid) {
    for (const auto& code : languageList) {
        SCOPED_TRACE(code);
        LaunchOptions launch;
        launch.systemLanguage = code;
        startGameAt(1, false, launch);
        ASSERT_EQ(game().lang.language, code);
        const int reveals = game().db.getReveals(), bombs = game().db.getBombs();
        int paidReveals = 0, paidBombs = 0;
        auto menu = std::dynamic_pointer_cast<MainMenu>(game().layers.mg->main);
        ASSERT_TRUE(menu && menu->features && menu->features->levels.count("arcade"));
        const auto& levels = menu->features->levels.at("arcade");
        for (size_t k = 1; k <= levels.size(); ++k) {
            paidReveals += game().rules.levelBonusFor(static_cast<int>(k)).reveals;
            paidBombs += game().rules.levelBonusFor(static_cast<int>(k)).bombs;
        }
        ASSERT_EQ(levels.size(), 36u);

        pressPlay();
        const int words = static_cast<int>(game().content.master["arcade"].size());
        playWords(words);
        if (HasFatalFailure()) return;

        EXPECT_TRUE(findAs<CompletedGroup>("completed"));
        EXPECT_EQ(game().db.getScore("arcade"), words + 1);
        EXPECT_EQ(game().db.getReveals(), reveals + paidReveals);
        EXPECT_EQ(game().db.getBombs(), bombs + paidBombs);
        EXPECT_EQ(events("game_wonWord"), words);
        stop();
        std::filesystem::remove_all(root / "docs");
        std::filesystem::create_directories(root / "docs");
    }
}

TEST_F(PlayThroughTest, SwitchingLanguageHalfwayLeavesTheOtherLanguagesProgressAlone) {
    startGameAt(1);
    pressPlay();
    const int half = static_cast<int>(game().content.master["arcade"].size()) / 2;
    playWords(half);
    if (HasFatalFailure()) return;
    backToMainMenu();

    chooseLanguage("de");
    EXPECT_EQ(game().db.getScore("arcade"), 1);
    pressPlay();
    playWords(5);
    if (HasFatalFailure()) return;
    backToMainMenu();
    EXPECT_EQ(game().db.getScore("arcade"), 6);

    chooseLanguage("en");
    EXPECT_EQ(game().db.getScore("arcade"), half + 1);
    EXPECT_EQ(game().db.getCompletedScore("arcade"), half + 1);
    pressPlay();
    playWords(1);
    if (HasFatalFailure()) return;
    backToMainMenu();
    chooseLanguage("de");
    EXPECT_EQ(game().db.getScore("arcade"), 6);
}

} // namespace
} // namespace orv::testing
