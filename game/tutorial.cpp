#include "game/question_screen.h"

namespace orv {

void QuestionGroup::showTutorial() {}

} // namespace orv
