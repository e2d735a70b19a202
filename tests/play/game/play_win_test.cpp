// Solving a word: progress stored at once, the win panel, the level bonus
// and its texts, the Next button, and the tutorial of a fresh installation.
#include "tests/play/game_fixture.h"

#include "game/tutorial.h"
#include "game/win_panel.h"

#include <sstream>

namespace orv::testing {
namespace {

// Lines of a wrapped text joined with single spaces.
std::string flat(const std::vector<std::string>& parts) {
    std::istringstream in([&] {
        std::string all;
        for (const auto& p : parts)
            all += p + " ";
        return all;
    }());
    std::string word, out;
    while (in >> word)
        out += (out.empty() ? "" : " ") + word;
    return out;
}

std::vector<std::string> catalogueTexts(const std::string& prefix, int count, int number = -1) {
    std::vector<std::string> out;
    for (int r = 1; r <= count; ++r) {
        std::string t = AppTest::game().lang.get(prefix + std::to_string(r));
        if (number >= 0) t = withWordsToGo(t, number);
        out.push_back(flat({t}));
    }
    return out;
}

class WinPanelTest : public GameTest {
protected:
    // Plays word `number` solved for the first time; returns the panel's
    // bonus area text and the counter changes.
    struct Result {
        std::string text;
        int reveals = 0, bombs = 0;
        std::vector<std::string> icons;
        int popups = 0;
    };
    Result solveWord(int number) {
        startGameAt(number);
        Result r;
        PopupWatch popups;
        const int reveals = game().db.getReveals(), bombs = game().db.getBombs();
        if (!playAndSolve(number)) return r;
        r.popups = static_cast<int>(popups.seen().size());
        auto cbg = findAs<BonusArea>("cbg");
        EXPECT_TRUE(cbg);
        if (!cbg) return r;
        if (cbg->theText) r.text = flat(texts(*cbg->theText));
        for (const auto& g : cbg->bonusGroups)
            r.icons.push_back(g->name);
        r.reveals = game().db.getReveals() - reveals;
        r.bombs = game().db.getBombs() - bombs;
        return r;
    }
};

TEST_F(WinPanelTest, BonusLevelsPaySilentlyAndShowTheirIcons) {
    struct Case {
        int word, reveals, bombs;
        std::vector<std::string> icons;
    };
    for (const Case& c : {Case{10, 1, 1, {"reveals", "bombs"}}, Case{20, 1, 0, {"reveals"}},
                          Case{30, 0, 1, {"bombs"}}, Case{320, 1, 1, {"reveals", "bombs"}}}) {
        SCOPED_TRACE(c.word);
        const Result r = solveWord(c.word);
        EXPECT_EQ(r.reveals, c.reveals);
        EXPECT_EQ(r.bombs, c.bombs);
        EXPECT_EQ(r.icons, c.icons);
        EXPECT_EQ(r.popups, 0);
        EXPECT_EQ(r.text, "");
        auto q = question();
        ASSERT_TRUE(q);
        EXPECT_TRUE(q->isLevelBonus);
        stop();
    }
}

TEST_F(WinPanelTest, OtherWordsTellWhatIsToComeAndPayNothing) {
    struct Case {
        int word;
        std::string prefix;
        int count, toGo;
    };
    const std::vector<Case> cases = {
        {9, "win_coinbonus_noreward_oneleft_", 3, -1},
        {5, "win_coinbonus_noreward_", 5, 5},
        {11, "win_coinbonus_noreward_", 5, 9},
        {361, "wintext_long_", 10, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.word);
        const Result r = solveWord(c.word);
        const auto allowed = catalogueTexts(c.prefix, c.count, c.toGo);
        EXPECT_NE(std::find(allowed.begin(), allowed.end(), r.text), allowed.end()) << r.text;
        EXPECT_EQ(r.text.find("XNUMBERX"), std::string::npos);
        EXPECT_EQ(r.reveals, 0);
        EXPECT_EQ(r.bombs, 0);
        EXPECT_TRUE(r.icons.empty());
        stop();
    }
}

TEST_F(WinPanelTest, WordsSolvedBeforePayNothingEvenAtABonusLevel) {
    startGameAt(1);
    game().db.updateCompletedScore("arcade", 40, true); // solved up to word 39 once
    game().db.updateScore("arcade", 10, true);          // then restarted and replayed
    const int reveals = game().db.getReveals(), bombs = game().db.getBombs();
    pressPlay();
    auto q = question();
    ASSERT_TRUE(q);
    solve(*q);
    waitForPanel();
    auto cbg = findAs<BonusArea>("cbg");
    ASSERT_TRUE(cbg && cbg->theText);
    EXPECT_EQ(flat(texts(*cbg->theText)), flat({game().lang.get("win_coinbonus_alreadycomplete")}));
    EXPECT_FLOAT_EQ(cbg->theText->alpha, 0.8f);
    EXPECT_EQ(game().db.getReveals(), reveals);
    EXPECT_EQ(game().db.getBombs(), bombs);
    EXPECT_FALSE(q->isLevelBonus);
    EXPECT_EQ(game().db.getScore("arcade"), 11);
    EXPECT_EQ(game().db.getCompletedScore("arcade"), 40); // never lowered
}

TEST_F(WinPanelTest, ProgressIsStoredAtOnceAndThePanelFollowsTheWave) {
    startGameAt(1);
    pressPlay();
    auto q = question();
    ASSERT_TRUE(q);
    const auto n = static_cast<double>(q->wordArray.size());
    solve(*q);
    // Stored before the panel, touches off.
    EXPECT_EQ(game().db.getScore("arcade"), 2);
    EXPECT_EQ(game().db.getCompletedScore("arcade"), 2);
    EXPECT_FALSE(q->canPressButtons);
    EXPECT_EQ(events("game_wonWord"), 1);
    EXPECT_EQ(sounds("correct_word"), 1);
    wait(40 * n + 400 - 20);
    EXPECT_FALSE(find("winGroup"));
    wait(40);
    EXPECT_TRUE(find("winGroup"));
    wait(1000);
    EXPECT_EQ(sounds("win_screen"), 1);
}

// The bonus is stored with the level when the word is solved: leaving before
// the panel shows it (the back button during the wave) keeps both, as the
// level counts as solved from then on and could never pay again.
TEST_F(WinPanelTest, GoingBackDuringTheWaveBuildsNoPanelButKeepsTheBonus) {
    startGameAt(10);
    pressPlay();
    auto q = question();
    ASSERT_TRUE(q);
    const int reveals = game().db.getReveals(), bombs = game().db.getBombs();
    PopupWatch popups;
    solve(*q);
    EXPECT_EQ(game().db.getReveals(), reveals + 1) << "paid with the level, at once";
    EXPECT_EQ(game().db.getBombs(), bombs + 1);
    auto back = find("backIcon");
    ASSERT_TRUE(back);
    tapOn(*back);
    wait(3000);
    EXPECT_FALSE(find("winGroup"));
    EXPECT_EQ(game().db.getReveals(), reveals + 1);
    EXPECT_EQ(game().db.getBombs(), bombs + 1);
    EXPECT_TRUE(popups.seen().empty());
    EXPECT_EQ(game().db.getScore("arcade"), 11);
    EXPECT_EQ(currentSlideType(game().layers), SlideType::MainMenu);
}

TEST_F(WinPanelTest, NextActsOnceHoweverOftenItIsTapped) {
    startGameAt(3);
    pressPlay();
    auto q = question();
    ASSERT_TRUE(q);
    solve(*q);
    waitForPanel();
    auto next = find("nextButton");
    ASSERT_TRUE(next);
    const long before = events("game_newQuestion");
    tapOn(*next);
    tapOn(*next);
    wait(100);
    tapOn(*next);
    wait(700);
    EXPECT_EQ(events("game_newQuestion"), before + 1);
    auto now = question();
    ASSERT_TRUE(now);
    EXPECT_EQ(now->number, 4);
    EXPECT_TRUE(q->isRemoved());
}

TEST_F(WinPanelTest, TheTutorialTakesFiveTapsAndShowsOncePerInstallation) {
    startGameAt(1, true);
    pressPlay();
    const long pops = sounds("pop_effect");
    auto tut = findAs<Tutorial>("tut");
    ASSERT_TRUE(tut);
    EXPECT_TRUE(game().db.isUnlocked("first_play"));
    for (int slide = 1; slide <= 4; ++slide) {
        EXPECT_EQ(tut->current, slide);
        EXPECT_EQ(flat(texts(*tut->slide))
                      .find(flat({game().lang.get("tutorial_text_" + std::to_string(slide))})),
                  0u);
        tap(160, 300);
        wait(50);
        EXPECT_FALSE(tut->isRemoved());
    }
    EXPECT_EQ(tut->current, 5);
    // Nothing beneath reacts while it is up.
    auto q = question();
    ASSERT_TRUE(q);
    tapOn(*q->kb->tiles.front());
    EXPECT_TRUE(q->wc->slots.front()->isEmpty);
    tap(160, 300);
    wait(450);
    EXPECT_TRUE(tut->isRemoved());
    EXPECT_EQ(sounds("pop_effect") - pops, 5);

    // Next word, and the next start: no tutorial.
    solve(*q);
    waitForPanel();
    pressNext();
    EXPECT_FALSE(find("tut"));
    restart();
    wait(700);
    pressPlay();
    EXPECT_FALSE(find("tut"));
}

} // namespace
} // namespace orv::testing
