/*
 * Sends key presses to a running game and checks their effect on the answer row, the sounds and
 * the screen in view. Each test starts the app, plays up to the first question and swaps in a word
 * of its own, so the tiles on the keyboard are known. What a key does depends on the state around
 * it: a full or solved row, an enlarged photo or an open alert makes it do nothing.
 */
#include "game_fixture.h"

#include "platform/alert.h"
#include "platform/keys.h"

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
    // The capital finds the lower-case tile, as M did above.
    dispatchKey("Ø");
    dispatchKey("d");
    dispatchKey("q");
    EXPECT_EQ(rowLetters(*q), (std::vector<std::string>{"m", "ø", "d", "q"}));
    // The fourth letter fills the row, and the wrong answer is judged at once, without a
    // confirming key.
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
    // A second tap shrinks the photo again; the wait lets that finish before keys count.
    tapOn(*q->imgG->imgs[0]->plate);
    wait(450);
    dispatchKey("c");
    EXPECT_EQ(rowLetters(*q), (std::vector<std::string>{"c", "", ""}));

    const long clicks = sounds("pop_effect");
    dispatchKey("Escape");
    // The slide type changes at once, while the category screen goes only after the slide, hence
    // the wait before the next check.
    EXPECT_EQ(options.currentSlideType, SlideType::MainMenu);
    EXPECT_EQ(sounds("pop_effect"), clicks + 1); // the back button's click
    wait(520);
    EXPECT_FALSE(currentCategoryScreen());
    dispatchKey("Escape"); // nothing to go back from
    EXPECT_EQ(options.currentSlideType, SlideType::MainMenu);
    EXPECT_TRUE(mg->main && !mg->main->isRemoved());
    EXPECT_EQ(sounds("pop_effect"), clicks + 1);
}

TEST_F(GameTest, KeysDoNothingWhileASystemAlertIsOpen) {
    startAndPlay();
    auto q = openWord("cat", "xyzqwvbnmklopsdfghju");
    showAlert("title", "message", {"OK"});
    dispatchKey("c");
    dispatchKey("Escape");
    EXPECT_EQ(rowLetters(*q), (std::vector<std::string>{"", "", ""}));
    EXPECT_EQ(options.currentSlideType, SlideType::Quiz);
    // Alert buttons count from 1, so this is the lone OK.
    ASSERT_TRUE(pressAlertButton(1));
    dispatchKey("c");
    EXPECT_EQ(rowLetters(*q), (std::vector<std::string>{"c", "", ""}));

    // Escape under the restart question must not close the menu behind it.
    dispatchKey("Escape");
    wait(600);
    tapOn(*find("settings"));
    wait(300);
    auto menu = std::dynamic_pointer_cast<Group>(options.infoGroup.lock());
    ASSERT_TRUE(menu);
    tapOn(*find("restartButton", *menu));
    ASSERT_TRUE(alertOpen());
    dispatchKey("Escape");
    EXPECT_FALSE(menu->isRemoved());
    // The alert is still there to be answered, so Escape did not dismiss it either.
    ASSERT_TRUE(pressAlertButton(2));
    dispatchKey("Escape");
    EXPECT_TRUE(menu->isRemoved());
}

} // namespace
} // namespace orv
