#pragma once
// The win panel laid over a solved question: praise, the solved word in
// tiles, the level bonus or the words still to go, and the Next button.
#include "game/question_screen.h"
#include "storage/options.h"

#include <memory>
#include <string>
#include <vector>

namespace orv {

// What the bonus area shows for a solved word.
struct BonusOutcome {
    enum class Kind { AlreadySolved, BonusLevel, WordsToGo, Neither };
    Kind kind = Kind::Neither;
    int step = 0;      // position of this (or the next) bonus level in the category's list, from 1
    int nextLevel = 0; // the next bonus level (WordsToGo)
};
// `levels`: the category's bonus word numbers, ascending.
[[nodiscard]] BonusOutcome bonusOutcome(const std::vector<int>& levels, int number,
                                        bool solvedBefore);

// "XNUMBERX" in `text` replaced by `n`, every occurrence.
[[nodiscard]] std::string withWordsToGo(std::string text, int n);

struct BonusArea : Group {
    LevelBonus thePrices;                            // what the bonus level paid
    std::vector<std::shared_ptr<Group>> bonusGroups; // icon, "x", amount per kind paid
    int stepsLeft = 0;                               // words to the next bonus level
    std::shared_ptr<Group> theText;                  // the line shown, when not a bonus level
};

struct NextButton : Group {
    float yy = 0;
    bool canClick = true;
};

struct WinPanel : Group, KeyActions {
    std::shared_ptr<Rect> plate;
    std::shared_ptr<Group> hl;
    std::shared_ptr<Group> hl2;
    std::shared_ptr<AnswerRow> tileG;
    std::shared_ptr<NextButton> nextButton;
    std::shared_ptr<BonusArea> cbg;
    // Return is "Next word!".
    bool pressDefault() override { return nextButton && tapMiddleOf(*nextButton); }
    [[nodiscard]] bool coversBelow() const override { return true; }
};

} // namespace orv
