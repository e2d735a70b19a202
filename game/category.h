#pragma once
// The category flow: the bonus-level catalogue, the category screen that
// picks the word to play from the stored progress, and the slide with which
// every screen change of the game is animated.
#include "platform/stage/display.h"

#include "game/question_flow.h"
#include "game/screen_features.h"

#include <functional>
#include <memory>
#include <string>

namespace orv {

struct CategoryOptions {
    std::string category = "arcade";
    const ScreenFeatures* features = nullptr; // handed on to its question screens
};

struct CategoryScreen : Group, QuestionFlow {
    CategoryOptions opt;
    std::string category;
    int currentWord = 0;
    std::shared_ptr<Group> q;    // the question or completed screen in view
    std::shared_ptr<Group> prev; // the one sliding out
    // Builds the screen for the stored current word and slides it in.
    void nextQuestion() override;
};

// For every category of `rules`, its word numbers (in `content`) divisible
// by their levelBonusSteps.
[[nodiscard]] BonusLevels setupLevels(const Rules& rules, const WordContent& content);

// Builds the category screen and shows its current word; the caller inserts
// it into mg as mg.cat and slides it in.
std::shared_ptr<CategoryScreen> showCategory(const CategoryOptions& opt);

// Slides `outgoing` off (then removes it and runs `whenGone`) and `incoming`
// on, 500 ms with a back-out ease. "right" moves screens rightwards (back to
// the main menu); anything else leftwards.
void animateSlides(const std::shared_ptr<DisplayObject>& outgoing,
                   const std::shared_ptr<DisplayObject>& incoming, const std::string& direction,
                   std::function<void()> whenGone = {});

// The category screen in view, if the game shows one.
[[nodiscard]] std::shared_ptr<CategoryScreen> currentCategoryScreen(const Layers& layers);

} // namespace orv
