#pragma once
// The category completed screen: shown in place of a question once the last
// word of a category is solved. It congratulates, leads to the maker's other
// games and offers to play the category again from its first word.
#include "game/question_flow.h"
#include "game/screen_features.h"
#include "platform/stage/display.h"

#include <memory>
#include <string>

namespace orv {

struct CompletedOptions {
    std::string category;
    std::weak_ptr<QuestionFlow> parentG;      // the category screen: the reset button asks it
    const ScreenFeatures* features = nullptr; // the rules; never null
};
// The category completed screen, shown in place of a question after the last word.
std::shared_ptr<Group> newCompletedGroup(const CompletedOptions& opt);

struct CompletedButton : Group {
    float yy = 0; // resting height
    bool canClick = true;
};

struct CompletedGroup : Group {
    std::string category;
    CompletedOptions opt;
    std::shared_ptr<Rect> plate;
    std::shared_ptr<Group> hl;
    std::shared_ptr<Group> txtg;
    std::shared_ptr<CompletedButton> nextButton;  // the maker's other games
    std::shared_ptr<CompletedButton> resetButton; // play the category again

    // Moves the category back to its first word in the current language.
    void resetCategory();
};

} // namespace orv
