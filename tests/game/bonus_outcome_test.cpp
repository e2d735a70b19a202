// Which bonus the win panel shows for a solved word, and its text.
#include "game/win_panel.h"

#include <gtest/gtest.h>

#include <vector>

namespace orv {
namespace {

TEST(BonusOutcome, FindsTheFirstBonusLevelNotBelowTheWord) {
    const std::vector<int> levels = {10, 20, 30};
    using K = BonusOutcome::Kind;
    struct Case {
        int number;
        bool before;
        K kind;
        int step, next;
    };
    // The step is the 1-based place of the first level that is at least the number: 11 passes 10
    // and stops at 20, giving step 2 and next level 20. An exact hit leaves the next level at 0,
    // and a word solved before wins over a hit.
    for (const Case& c :
         {Case{1, false, K::WordsToGo, 1, 10}, Case{10, false, K::BonusLevel, 1, 0},
          Case{11, false, K::WordsToGo, 2, 20}, Case{30, false, K::BonusLevel, 3, 0},
          Case{31, false, K::Neither, 0, 0}, Case{10, true, K::AlreadySolved, 0, 0}}) {
        SCOPED_TRACE(c.number);
        const BonusOutcome o = bonusOutcome(levels, c.number, c.before);
        EXPECT_EQ(o.kind, c.kind);
        EXPECT_EQ(o.step, c.step);
        EXPECT_EQ(o.nextLevel, c.next);
    }
    EXPECT_EQ(bonusOutcome({}, 3, false).kind, K::Neither);
    EXPECT_EQ(withWordsToGo("XNUMBERX and XNUMBERX", 12), "12 and 12");
}

} // namespace
} // namespace orv
