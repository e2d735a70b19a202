#include "game/question_screen.h"

namespace orv {

std::shared_ptr<Group> newCompletedGroup(const CompletedOptions&) {
    auto group = Group::create();
    group->name = "completed";
    return group;
}

} // namespace orv
