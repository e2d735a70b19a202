#include "game/question_screen.h"

namespace orv {

std::shared_ptr<Group> createInfoMenu() { return nullptr; }

} // namespace orv
