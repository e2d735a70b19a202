#include "tests/play/game_fixture.h"

#include "platform/base/utf8.h"
#include "storage/db.h"

#include <map>

namespace orv {
namespace {

using testing::GameTest;

std::map<std::string, int> countLetters(const std::vector<std::shared_ptr<KeyTile>>& tiles) {
    std::map<std::string, int> out;
    for (const auto& t : tiles)
        ++out[t->value];
    return out;
}

TEST_F(GameTest, KeyboardHoldsTheWordAndTheFirstFillersAsCharacters) {
    startAndPlay();
    struct Case {
        std::string word, fillers;
        std::map<std::string, int> correct; // letter -> correct tiles
        int surplus;
    };
    const std::vector<Case> cases = {
        // 14 letters: nothing surplus, the fillers never show.
        {"abcdefghijklmn",
         "zzzzzzzzzzzzzzzzzzzz",
         {{"a", 1},
          {"b", 1},
          {"c", 1},
          {"d", 1},
          {"e", 1},
          {"f", 1},
          {"g", 1},
          {"h", 1},
          {"i", 1},
          {"j", 1},
          {"k", 1},
          {"l", 1},
          {"m", 1},
          {"n", 1}},
         0},
        // Two e in the word, a third among the fillers: that one is surplus.
        {"tree", "eqwxyzvbnmklopasdfgh", {{"t", 1}, {"r", 1}, {"e", 2}}, 10},
        // Multi-byte letters count once each, for the cut as for the row.
        {"smørrebrød",
         "øæåxyzqwvbnmklopasdf",
         {{"s", 1}, {"m", 1}, {"ø", 2}, {"r", 3}, {"e", 1}, {"b", 1}, {"d", 1}},
         4},
        {"fuß", "ßäöüxyzqwvbnmklopasd", {{"f", 1}, {"u", 1}, {"ß", 1}}, 11},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.word);
        auto q = openWord(c.word, c.fillers);
        ASSERT_EQ(q->kb->tiles.size(), 14u);
        EXPECT_EQ(q->wc->slots.size(), utf8Length(c.word));
        EXPECT_EQ(countLetters(q->kb->correctTiles), c.correct);
        EXPECT_EQ(static_cast<int>(q->kb->wrongLetters.size()), c.surplus);
        for (const auto& t : q->kb->wrongLetters)
            EXPECT_FALSE(t->isCorrect);
        // Every keyboard letter is the word's or one of the first fillers.
        const auto expected = utf8Chars(keyboardLetters(c.word, c.fillers, 14));
        auto shown = q->kb->letters;
        std::sort(shown.begin(), shown.end());
        auto want = expected;
        std::sort(want.begin(), want.end());
        EXPECT_EQ(shown, want);
    }
}

TEST_F(GameTest, KeyboardAndRowSitWhereTheyBelong) {
    startAndPlay();
    auto q = openWord("abcdefghijkl", "xyzxyzxyzxyzxyzxyzxy");
    // Keyboard: 7 columns from x = 30, rows at 492 and 538.
    const Point first = centreOf(*q->kb->tiles[0]);
    const Point last = centreOf(*q->kb->tiles[13]);
    EXPECT_NEAR(first.x, 30, 0.01);
    EXPECT_NEAR(first.y, 492, 0.01);
    EXPECT_NEAR(last.x, 294, 0.01);
    EXPECT_NEAR(last.y, 538, 0.01);
    // A 12-letter row is squeezed to 288 wide, never in height.
    const Bounds row = q->wc->contentBounds();
    EXPECT_NEAR(row.width(), 288, 0.01);
    EXPECT_NEAR((row.xMin + row.xMax) / 2, 160, 0.01);
    EXPECT_NEAR((row.yMin + row.yMax) / 2, 388, 0.01);
    EXPECT_EQ(q->wc->yScale, 1.0f);
}

TEST_F(GameTest, TakingALetterOutOfAFullRowLeavesAGapTheNextTapFills) {
    startAndPlay();
    auto q = openWord("cart", "xyzqwvbnmklopsdfghju");
    spell(*q, {"x", "y", "z", "q"});
    EXPECT_EQ(q->canAddLetters, std::optional<bool>(false));
    EXPECT_EQ(sounds("wrong_word"), 1);

    // Full and wrong: keyboard taps do nothing.
    auto c = keyTile(*q, "c");
    tapOn(*c);
    EXPECT_EQ(c->alpha, 1.0f);
    EXPECT_EQ(rowLetters(*q), (std::vector<std::string>{"x", "y", "z", "q"}));

    // A white tile tapped back reopens the keyboard; the gap fills first.
    auto y = q->wc->slot(2)->childTile;
    tapOn(*y);
    EXPECT_EQ(rowLetters(*q), (std::vector<std::string>{"x", "", "z", "q"}));
    EXPECT_EQ(keyTile(*q, "y")->alpha, 1.0f);
    EXPECT_EQ(q->canAddLetters, std::optional<bool>(true));
    tapOn(*c);
    EXPECT_EQ(rowLetters(*q), (std::vector<std::string>{"x", "c", "z", "q"}));
    EXPECT_EQ(sounds("wrong_word"), 2);
}

TEST_F(GameTest, WrongAnswerFlashesRedInAWave) {
    startAndPlay();
    auto q = openWord("cat", "xyzqwvbnmklopsdfghju");
    spell(*q, {"x", "y", "z"});
    auto red = [&](int j) { return q->wc->slot(j)->childTile->red->alpha; };
    EXPECT_EQ(red(1), 0.0f);
    wait(40 * 3 + 79);
    EXPECT_EQ(red(3), 1.0f); // the last slot is fully red once its fade-in ends
    EXPECT_LT(red(1), 1.0f); // while the first already fades out
    wait(130);               // 40 n + 40 n - 1 + 80 = 319 ms after the judgement
    for (int j = 1; j <= 3; ++j)
        EXPECT_EQ(red(j), 0.0f) << j;
    ASSERT_TRUE(find("flash"));
    wait(500);
    EXPECT_FALSE(find("flash")); // the "Wrong!" text is gone after 800 ms
}

TEST_F(GameTest, AWordWithABlankIsJudgedWithTheBlank) {
    startAndPlay();
    auto q = openWord("ice tea", "xyzqwvbnmklopsdfghju");
    auto blank = q->wc->slot(4);
    EXPECT_FALSE(blank->isVisible);
    EXPECT_FALSE(blank->isEmpty);
    ASSERT_TRUE(blank->childTile);
    EXPECT_TRUE(blank->childTile->isFixed);
    EXPECT_EQ(q->wc->emptyLetters.size(), 1u);

    spell(*q, {"i", "c", "e", "t", "e"});
    EXPECT_TRUE(q->canPressButtons); // not judged yet: one slot left
    spell(*q, {"a"});
    EXPECT_EQ(q->canAddLetters, std::optional<bool>(false));
    EXPECT_FALSE(q->canPressButtons); // right: the word is solved
    EXPECT_EQ(sounds("wrong_word"), 0);
    EXPECT_EQ(game().db.getScore("arcade"), 2);

    // Solved: answer tiles no longer go back.
    auto t = q->wc->slot(1)->childTile;
    tapOn(*t);
    EXPECT_FALSE(q->wc->slot(1)->isEmpty);
}

} // namespace
} // namespace orv
