#include "tests/play/game_fixture.h"

#include <fstream>

#include "platform/base/files.h"
#include "platform/base/trace.h"
#include "platform/engine/engine.h"
#include "platform/stage/alert.h"
#include "platform/stage/keys.h"

namespace orv {
namespace {

using testing::GameTest;

TEST_F(GameTest, TypedLettersTapTheFirstMatchingTileAndBackspaceTakesTheLastOut) {
    startAndPlay();
    auto q = openWord("møde", "oeexyzqwvbnmklpsdfgh");
    dispatchKey("M");
    dispatchKey("o"); // a plain o never takes the ø
    EXPECT_EQ(rowLetters(*q), (std::vector<std::string>{"m", "o", "", ""}));
    dispatchKey("Backspace");
    EXPECT_EQ(rowLetters(*q), (std::vector<std::string>{"m", "", "", ""}));
    dispatchKey("Ø");
    dispatchKey("d");
    dispatchKey("q");
    EXPECT_EQ(rowLetters(*q), (std::vector<std::string>{"m", "ø", "d", "q"}));
    EXPECT_EQ(sounds("wrong_word"), 1);
    dispatchKey("e"); // full: ignored
    EXPECT_EQ(rowLetters(*q), (std::vector<std::string>{"m", "ø", "d", "q"}));
    dispatchKey("Backspace");
    dispatchKey("e");
    EXPECT_FALSE(q->canPressButtons); // solved
    dispatchKey("Backspace");
    EXPECT_EQ(rowLetters(*q), (std::vector<std::string>{"m", "ø", "d", "e"}));
}

TEST_F(GameTest, KeysAreIgnoredWhileAPhotoIsEnlargedAndEscapeGoesBack) {
    startAndPlay();
    auto q = openWord("cat", "xyzqwvbnmklopsdfghju");
    tapOn(*q->imgG->imgs[0]->plate);
    dispatchKey("c");
    EXPECT_EQ(rowLetters(*q), (std::vector<std::string>{"", "", ""}));
    tapOn(*q->imgG->imgs[0]->plate);
    wait(450);
    dispatchKey("c");
    EXPECT_EQ(rowLetters(*q), (std::vector<std::string>{"c", "", ""}));

    const long clicks = sounds("pop_effect");
    dispatchKey("Escape");
    EXPECT_EQ(currentSlideType(gameLayers()), SlideType::MainMenu);
    EXPECT_EQ(sounds("pop_effect"), clicks + 1); // the back button's click
    wait(520);
    EXPECT_FALSE(currentCategoryScreen(gameLayers()));
    dispatchKey("Escape"); // nothing to go back from
    EXPECT_EQ(currentSlideType(gameLayers()), SlideType::MainMenu);
    EXPECT_TRUE(gameLayers().mg->main && !gameLayers().mg->main->isRemoved());
    EXPECT_EQ(sounds("pop_effect"), clicks + 1);
}

TEST_F(GameTest, LettersWaitWhileAnAlertIsOpenAndReturnAndEscapeAnswerIt) {
    startAndPlay();
    auto q = openWord("cat", "xyzqwvbnmklopsdfghju");
    int closedWith = -1;
    showAlert("title", "message", {"OK", "Later"},
              [&](const AlertEvent& e) { closedWith = e.index; });
    dispatchKey("c");
    dispatchKey("Backspace");
    EXPECT_EQ(rowLetters(*q), (std::vector<std::string>{"", "", ""}));
    dispatchKey("Escape"); // no cancel button named: closed as cancelled
    EXPECT_FALSE(alertOpen());
    EXPECT_EQ(closedWith, 0);
    EXPECT_EQ(currentSlideType(gameLayers()), SlideType::Quiz) << "Escape stopped at the alert";
    showAlert("title", "message", {"OK", "Later"},
              [&](const AlertEvent& e) { closedWith = e.index; });
    dispatchKey("Return");
    EXPECT_EQ(closedWith, 1);
    dispatchKey("c");
    EXPECT_EQ(rowLetters(*q), (std::vector<std::string>{"c", "", ""}));

    // The restart question: Escape is its cancel button and leaves the menu
    // open behind it; Return confirms.
    dispatchKey("Escape");
    wait(600);
    tapOn(*find("settings"));
    wait(300);
    auto menu = gameLayers().sg->info;
    ASSERT_TRUE(menu);
    tapOn(*find("restartButton", *menu));
    ASSERT_TRUE(alertOpen());
    dispatchKey("Escape");
    EXPECT_FALSE(alertOpen());
    EXPECT_EQ(trace().linesOfKind("alertClosed").back().value("index", -1), 2);
    EXPECT_FALSE(menu->isRemoved());
    tapOn(*find("restartButton", *menu));
    dispatchKey("Return");
    EXPECT_EQ(trace().linesOfKind("alertClosed").back().value("index", -1), 1);
}

TEST_F(GameTest, ReturnPressesPlayAndNextWordButNothingUnderAMenu) {
    startGameAt(1);
    tapOn(*find("settings"));
    wait(300);
    ASSERT_TRUE(gameLayers().sg->info);
    dispatchKey("Return"); // the settings menu covers Play
    wait(600);
    EXPECT_EQ(currentSlideType(gameLayers()), SlideType::MainMenu);
    dispatchKey("Escape"); // closes the menu, with the close button's click
    wait(400);
    EXPECT_FALSE(gameLayers().sg->info && !gameLayers().sg->info->isRemoved());
    EXPECT_EQ(currentSlideType(gameLayers()), SlideType::MainMenu);

    dispatchKey("Return");
    wait(600);
    ASSERT_EQ(currentSlideType(gameLayers()), SlideType::Quiz);
    auto q = question();
    ASSERT_TRUE(q);
    EXPECT_EQ(q->number, 1);
    dispatchKey("Return"); // nothing to press on a question
    solve(*q);
    waitForPanel();
    ASSERT_TRUE(q->winGroup);
    dispatchKey("Return");
    wait(700);
    ASSERT_TRUE(question());
    EXPECT_EQ(question()->number, 2);
}

TEST_F(GameTest, EscapeClosesTheEnlargedPhotoBeforeGoingBack) {
    startAndPlay();
    auto q = question();
    tapOn(*q->imgG->imgs[2]->plate);
    wait(450);
    ASSERT_TRUE(q->photoShown());
    dispatchKey("Escape");
    wait(450);
    EXPECT_FALSE(q->photoShown());
    EXPECT_EQ(currentSlideType(gameLayers()), SlideType::Quiz);
    dispatchKey("Escape");
    EXPECT_EQ(currentSlideType(gameLayers()), SlideType::MainMenu);
}

TEST_F(GameTest, APlainLetterTakesAnAccentedTileOnlyWhenNoPlainOneIsFree) {
    startAndPlay();
    lang.language = "fr";
    auto q = openWord("été", "xyzqwvbnmklpsdfghjuc"); // no plain e anywhere
    dispatchKey("E");
    dispatchKey("t");
    dispatchKey("é"); // typed with its accent
    EXPECT_EQ(rowLetters(*q), (std::vector<std::string>{"é", "t", "é"}));
    EXPECT_FALSE(q->canPressButtons) << "solved";

    lang.language = "no";
    auto mixed = openWord("sør", "oxyzqwvbnmklpdfghjuc");
    dispatchKey("s");
    dispatchKey("o"); // the plain o is free: it comes first
    EXPECT_EQ(rowLetters(*mixed), (std::vector<std::string>{"s", "o", ""}));
    auto nordic = openWord("sør", "xyzqwvbnmklpdfghjuce");
    dispatchKey("s");
    dispatchKey("o");
    dispatchKey("r");
    EXPECT_EQ(rowLetters(*nordic), (std::vector<std::string>{"s", "ø", "r"}));
}

// What each language's players type for the letters their keyboard may lack.
TEST_F(GameTest, EscapeAnswersTheRatingPromptNotNowAndReturnNeverRates) {
    startAndPlay();
    {
        std::ofstream(pathFor("r.cfg", Dir::Documents)) << "6";
    }
    dispatchSystemEvent("applicationSuspend");
    dispatchSystemEvent("applicationResume");
    wait(800);
    ASSERT_TRUE(find("ratePrompt"));
    dispatchKey("Return"); // no stray trip to the store
    wait(300);
    EXPECT_TRUE(find("ratePrompt"));
    EXPECT_TRUE(trace().linesOfKind("openURL").empty());
    dispatchKey("Escape");
    wait(300);
    EXPECT_FALSE(find("ratePrompt"));
    EXPECT_EQ(currentSlideType(gameLayers()), SlideType::Quiz); // the question beneath stays
    std::ifstream in(pathFor("r.cfg", Dir::Documents));
    std::string count;
    in >> count;
    EXPECT_EQ(count, "7");
}

} // namespace
} // namespace orv
