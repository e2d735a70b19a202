#pragma once
// The five-slide tutorial laid over the very first question of an
// installation: each tap on it shows the next slide, the fifth closes it.
#include "ui/key_actions.h"
#include "platform/stage/display.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace orv {

class PropertyBag;
struct Lang;

struct TutorialArrow {
    float x = 0, y = 0, rotation = 0;
};

// Where a slide's text hangs from its point.
enum class TextAnchor { TopCentre, BottomCentre, Centre };

struct TutorialSlide {
    std::vector<TutorialArrow> arrows;
    TextAnchor anchor = TextAnchor::Centre;
    float x = 0, y = 0;
    float maxWidth = 200;
};

// The five slides in order; slide n shows the text "tutorial_text_<n>".
[[nodiscard]] const std::array<TutorialSlide, 5>& tutorialSlides();

struct Tutorial : Group, KeyActions {
    std::shared_ptr<Rect> plate;
    std::shared_ptr<Group> slide; // the contents of the slide showing
    int current = 0;              // 1..5
    bool closing = false;
    std::string font; // the texts' font
    PropertyBag* settings = nullptr; // the sound switch
    const Lang* lang = nullptr;      // the slides' texts
    void showSlide(int n);
    // Return is a tap: the next slide.
    bool pressDefault() override { return plate && tapMiddleOf(*plate); }
    [[nodiscard]] bool coversBelow() const override { return true; }
};

} // namespace orv
