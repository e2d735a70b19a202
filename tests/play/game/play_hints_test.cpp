// The bomb and reveal hints on the tile model, their count labels, the menu
// they open at a count of 0, and their periodic pop.
#include "tests/play/game_fixture.h"

#include "game/category.h"
#include "game/hint_menu.h"
#include "game/hints.h"
#include "platform/time/timer.h"

#include <algorithm>

namespace orv::testing {
namespace {

// Puts a chosen word on the screen and reads the tiles behind it. The helpers tell correct tiles
// from surplus ones by their flag, not by their letter, since a filler may repeat a letter of the
// word.
class HintsTest : public GameTest {
protected:
    // The game at its first word, with `word` put in place of it.
    std::shared_ptr<QuestionGroup> openWord(const std::string& word, const std::string& fillers) {
        startGameAt(1);
        pressPlay();
        // The qualified name is needed: this method hides the base one, and a plain call would
        // call itself without end.
        return GameTest::openWord(word, fillers);
    }
    static HintButton& button(QuestionGroup& q, HintKind kind) {
        return *q.hg->hintButtons.at(kind);
    }
    static void press(QuestionGroup& q, HintKind kind) { tapOn(button(q, kind)); }
    // A surplus tile that has been placed in the row is not counted, only those still on the
    // keyboard.
    static int surplusOnKeyboard(const QuestionGroup& q) {
        int n = 0;
        for (const auto& t : q.kb->tiles)
            if (!t->isCorrect && t->onKeyboard()) ++n;
        return n;
    }
    // Takes the last text of the label group, or an empty string when it has none.
    static std::string label(HintButton& b) {
        auto all = texts(*b.txtG);
        return all.empty() ? "" : all.back();
    }
    // The keyboard tile of `letter` that is (or is not) part of the word.
    static std::shared_ptr<KeyTile> tileOf(QuestionGroup& q, const std::string& letter,
                                           bool correct) {
        // Gives the first match, or null when no such tile is on the keyboard, for example because
        // it is placed in the row.
        for (const auto& t : q.kb->tiles)
            if (t->value == letter && t->isCorrect == correct && t->onKeyboard()) return t;
        return nullptr;
    }
    // Makes the next reveal take the correct tile of `letter`.
    static void revealNext(QuestionGroup& q, const std::string& letter) {
        // Reveals take from the back of this list. The rotation moves the first match there and
        // keeps the others in order: c, a, t with "a" chosen becomes c, t, a.
        auto& list = q.kb->correctTiles;
        auto it = std::find_if(list.begin(), list.end(),
                               [&](const auto& t) { return t->value == letter; });
        // A failed assertion leaves just this helper; the calling test goes on.
        ASSERT_NE(it, list.end());
        std::rotate(it, it + 1, list.end());
    }
    // Slots count from 1, and the result is null for an empty one.
    static std::shared_ptr<AnswerTile> tileOn(QuestionGroup& q, int slot) {
        return q.wc->slot(slot)->childTile;
    }
};

TEST_F(HintsTest, ABombHidesThreeSurplusTilesAndTheButtonOnceNoneAreLeft) {
    auto q = openWord("triangle", "bcdfhkmpqvwxyz"); // 8 letters: 6 surplus tiles
    ASSERT_TRUE(q);
    ASSERT_EQ(game().db.getBombs(), 4);
    ASSERT_EQ(surplusOnKeyboard(*q), 6);
    press(*q, HintKind::Bomb);
    EXPECT_EQ(surplusOnKeyboard(*q), 3);
    EXPECT_EQ(game().db.getBombs(), 3);
    EXPECT_EQ(label(button(*q, HintKind::Bomb)), "3");
    // The sound belongs to the bomb, not to the tile: three tiles went, but it played once.
    EXPECT_EQ(sounds("bomb_letter"), 1);
    press(*q, HintKind::Bomb);
    EXPECT_EQ(surplusOnKeyboard(*q), 0);
    EXPECT_EQ(game().db.getBombs(), 2);
    // The button goes because no surplus tiles are left, although two bombs remain.
    EXPECT_EQ(button(*q, HintKind::Bomb).alpha, 0);
    // Hidden: it no longer reacts, and never took a correct tile.
    press(*q, HintKind::Bomb);
    EXPECT_EQ(game().db.getBombs(), 2);
    for (const auto& t : q->kb->correctTiles)
        EXPECT_TRUE(t->onKeyboard());
    EXPECT_EQ(events("hint_bomb"), 2);
}

TEST_F(HintsTest, ABombWithTwoSurplusTilesLeftTakesBothForOneBomb) {
    auto q = openWord("thunderstorm", "bcfgijklpqvwxyz"); // 12 letters: 2 surplus
    ASSERT_TRUE(q);
    ASSERT_EQ(surplusOnKeyboard(*q), 2);
    // A bomb takes up to three tiles. With two left it takes both and still costs one, so the
    // count goes from 4 to 3.
    press(*q, HintKind::Bomb);
    EXPECT_EQ(surplusOnKeyboard(*q), 0);
    EXPECT_EQ(game().db.getBombs(), 3);
    EXPECT_EQ(button(*q, HintKind::Bomb).alpha, 0);
}

TEST_F(HintsTest, ASurplusLetterInTheRowIsRemovedForGood) {
    auto q = openWord("cat", "xyzqwrpklmnbdf");
    ASSERT_TRUE(q);
    auto surplus = q->kb->wrongLetters.back(); // the bomb's first pick
    // Placing the very tile the bomb will pick next makes sure the bomb has to reach into the row.
    tapOn(*surplus);
    ASSERT_FALSE(q->wc->slot(1)->isEmpty);
    press(*q, HintKind::Bomb);
    EXPECT_TRUE(q->wc->slot(1)->isEmpty);
    EXPECT_FALSE(tileOn(*q, 1));
    EXPECT_FALSE(surplus->onKeyboard());
    // It must leave the list as well, or a later bomb could be spent on a tile that is already
    // gone.
    EXPECT_EQ(std::find(q->kb->wrongLetters.begin(), q->kb->wrongLetters.end(), surplus),
              q->kb->wrongLetters.end());
    // The keyboard takes letters again, into the freed slot.
    tapOn(*tileOf(*q, "c", true));
    EXPECT_EQ(tileOn(*q, 1)->value, "c");
}

TEST_F(HintsTest, ARevealOfAPlacedTileFixesItWhereItStands) {
    auto q = openWord("cat", "xyzqwrpklmnbdf");
    ASSERT_TRUE(q);
    revealNext(*q, "a");
    auto c = tileOf(*q, "c", true), a = tileOf(*q, "a", true);
    // The "c" fills slot 1 and the "a" slot 2, so the "a" already stands where the word needs it
    // and the reveal has only to fix it.
    tapOn(*c);
    tapOn(*a);
    press(*q, HintKind::Reveal);
    auto fixed = tileOn(*q, 2);
    ASSERT_TRUE(fixed);
    EXPECT_TRUE(fixed->isFixed);
    EXPECT_EQ(fixed->value, "a");
    EXPECT_EQ(fixed->base->file(), "images/tile_orange.png");
    EXPECT_FALSE(a->onKeyboard());
    EXPECT_FALSE(tileOn(*q, 1)->isFixed); // the player's "c" stays movable
    EXPECT_EQ(game().db.getReveals(), 2);
    EXPECT_EQ(label(button(*q, HintKind::Reveal)), "2");
    EXPECT_EQ(sounds("reveal_letter"), 1);
}

TEST_F(HintsTest, ARevealSendsAnotherTileOfItsLetterBackToTheKeyboard) {
    auto q = openWord("cat", "axyzqwrpklmnb"); // a second "a", surplus
    ASSERT_TRUE(q);
    revealNext(*q, "a");
    auto spare = tileOf(*q, "a", false), real = tileOf(*q, "a", true);
    ASSERT_TRUE(spare && real);
    tapOn(*tileOf(*q, "c", true));
    // The spare "a" lands in slot 2 and reads correctly there, yet it is not the tile the reveal
    // will use.
    tapOn(*spare);
    press(*q, HintKind::Reveal);
    EXPECT_TRUE(spare->onKeyboard());
    EXPECT_FALSE(real->onKeyboard());
    ASSERT_TRUE(tileOn(*q, 2));
    EXPECT_TRUE(tileOn(*q, 2)->isFixed);
    // Both tiles show "a", so the letter proves nothing; the link back to the keyboard tile tells
    // which one stands in the row.
    EXPECT_EQ(tileOn(*q, 2)->originalTile.lock(), real);
}

TEST_F(HintsTest, ARevealIntoAFullWrongRowFixesItsLetterAndJudgesAgain) {
    auto q = openWord("cat", "xyzqwrpklmnbdf");
    ASSERT_TRUE(q);
    // Still wrong after the reveal: judged, and wrong again.
    tapOn(*tileOf(*q, "x", false));
    tapOn(*tileOf(*q, "y", false));
    // The third letter fills the row and has it judged. The reveal then turns x, y, z into c, y,
    // z, which is still full and so is judged a second time.
    tapOn(*tileOf(*q, "z", false));
    ASSERT_EQ(events("game_wrongWord"), 1);
    revealNext(*q, "c");
    press(*q, HintKind::Reveal);
    EXPECT_EQ(tileOn(*q, 1)->value, "c");
    EXPECT_TRUE(tileOf(*q, "x", false)); // back on the keyboard
    EXPECT_EQ(events("game_wrongWord"), 2);
    EXPECT_EQ(q->canAddLetters, false);

    // Right after the reveal: solved.
    tapOn(*tileOn(*q, 2));
    tapOn(*tileOn(*q, 3));
    tapOn(*tileOf(*q, "a", true));
    tapOn(*tileOf(*q, "x", false));
    ASSERT_EQ(events("game_wrongWord"), 3);
    revealNext(*q, "t");
    press(*q, HintKind::Reveal);
    EXPECT_EQ(events("game_wonWord"), 1);
    EXPECT_FALSE(q->canPressButtons);
}

TEST_F(HintsTest, RevealsOfARepeatedLetterFillItsSlotsFromLeftToRight) {
    auto q = openWord("bob", "xyzqwrpklmnadf");
    ASSERT_TRUE(q);
    revealNext(*q, "b");
    // The second call matters: from b, b, o a single one gives b, o, b, and the second reveal
    // would then take the "o". Two calls leave both b's at the end.
    revealNext(*q, "b");
    press(*q, HintKind::Reveal);
    EXPECT_TRUE(tileOn(*q, 1));
    EXPECT_FALSE(tileOn(*q, 3));
    press(*q, HintKind::Reveal);
    ASSERT_TRUE(tileOn(*q, 3));
    EXPECT_EQ(tileOn(*q, 3)->value, "b");
    EXPECT_TRUE(q->wc->slot(2)->isEmpty);
}

TEST_F(HintsTest, RevealingEveryLetterSolvesTheWord) {
    auto q = openWord("cat", "xyzqwrpklmnbdf");
    ASSERT_TRUE(q);
    // Three reveals are exactly enough for three letters, so the last one both uses up the count
    // and fills the row.
    for (int i = 0; i < 3; ++i)
        press(*q, HintKind::Reveal);
    EXPECT_EQ(events("game_wonWord"), 1);
    EXPECT_EQ(game().db.getReveals(), 0);
    EXPECT_EQ(button(*q, HintKind::Reveal).alpha, 0);
    EXPECT_EQ(game().db.getScore("arcade"), 2);
}

TEST_F(HintsTest, AtACountOfZeroTheButtonOffersMoreAndOpensTheHintMenu) {
    for (const HintKind kind : {HintKind::Reveal, HintKind::Bomb}) {
        SCOPED_TRACE(hintName(kind));
        startGameAt(1);
        if (kind == HintKind::Reveal)
            game().db.changeReveals(-game().db.getReveals());
        else
            game().db.changeBombs(-game().db.getBombs());
        // The count is emptied before play is pressed, so the hint buttons are built with zero
        // already in the database.
        pressPlay();
        auto q = question();
        ASSERT_TRUE(q);
        EXPECT_EQ(label(button(*q, kind)), game().lang.get("hints_buymore"));
        const auto before = rowLetters(*q);
        press(*q, kind);
        auto menu = findAs<HintMenu>("coinsAlert");
        ASSERT_TRUE(menu);
        EXPECT_EQ(menu->reason,
                  kind == HintKind::Reveal ? BuyMenuReason::RevealHint : BuyMenuReason::BombHint);
        EXPECT_EQ(rowLetters(*q), before);
        // As many tiles on the keyboard as in the surplus list means that no bomb went off.
        EXPECT_EQ(surplusOnKeyboard(*q), static_cast<int>(q->kb->wrongLetters.size()));
        stop();
    }
}

TEST_F(HintsTest, TheButtonsPopEveryFiveSecondsUntilTheWordIsSolved) {
    startGameAt(1);
    pressPlay();
    auto q = question();
    ASSERT_TRUE(q);
    // With 600 ms taken as already spent, this stops at 4950, just before the timer's turn. The
    // next 200 ms lead to 5150, past the reveal button's pop at 5100.
    wait(5000 - 600 - 50);
    EXPECT_FLOAT_EQ(button(*q, HintKind::Reveal).xScale, 1.0f);
    wait(200); // the reveal button pops 100 ms after the timer
    EXPECT_NE(button(*q, HintKind::Reveal).xScale, 1.0f);
    EXPECT_TRUE(timerManager().exists(hintPopperTimer));
    solve(*q);
    waitForPanel();
    EXPECT_FALSE(timerManager().exists(hintPopperTimer));
}

TEST_F(HintsTest, TheButtonsRestUnderAnEnlargedPhotoAndPopAgainAfter) {
    startGameAt(1);
    pressPlay();
    auto q = question();
    ASSERT_TRUE(q);
    tapOn(*q->imgG->imgs[0]->plate);
    wait(450);
    ASSERT_TRUE(q->imgG->imgs[0]->isShown);
    // Two turns of the timer: nothing beneath the dimmer moves.
    for (int i = 0; i < 22; ++i) {
        // The 22 waits come to 11000 ms, room for two turns of 5000. The scale is read after each
        // step, since a pop may be over again by the end.
        wait(500);
        EXPECT_FLOAT_EQ(button(*q, HintKind::Reveal).xScale, 1.0f) << i;
        EXPECT_FLOAT_EQ(button(*q, HintKind::Bomb).xScale, 1.0f) << i;
    }
    tapOn(*q->imgG->imgs[0]->plate);
    bool popped = false;
    // Up to 6000 ms of polling covers a whole turn plus the 100 ms delay, wherever in its cycle
    // the timer stands when the photo closes.
    for (int i = 0; i < 60 && !popped; ++i) {
        wait(100);
        popped = button(*q, HintKind::Reveal).xScale != 1.0f;
    }
    EXPECT_TRUE(popped) << "the next turn of the timer pops them again";
}

} // namespace
} // namespace orv::testing
