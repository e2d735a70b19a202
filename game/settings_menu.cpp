#include "game/question_screen.h"

namespace orv {

std::shared_ptr<Group> createSettingsMenu() { return nullptr; }

} // namespace orv
