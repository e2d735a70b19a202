#include "game/question_screen.h"

namespace orv {

std::shared_ptr<HintRow> createHintButtons(QuestionGroup& q) {
    auto row = std::make_shared<HintRow>();
    row->name = "hg";
    row->owner = q.self();
    return row;
}

} // namespace orv
