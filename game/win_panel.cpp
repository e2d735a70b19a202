#include "game/question_screen.h"

#include "content/lang.h"
#include "platform/timer.h"
#include "storage/db.h"
#include "storage/options.h"

namespace orv {

void QuestionGroup::won() {
    db.updateScore(category, number + 1);
    db.updateCompletedScore(category, number + 1);
    canPressButtons = false;
    showWord(lang.get("word_correct"));
    timerManager().create("", 1200, [] {
        if (options.currentSlideType == "quiz" && options.nextQuestion) options.nextQuestion();
    });
}

void QuestionGroup::showWinGroup() {}

void QuestionGroup::animateOut() {}

} // namespace orv
