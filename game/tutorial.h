#pragma once
// The five-slide tutorial laid over the very first question of an
// installation: each tap on it shows the next slide, the last closes it.
#include "platform/stage/display.h"
#include "ui/key_actions.h"

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace orv {

class PropertyBag;
struct Lang;
struct QuestionGroup;

// What an arrow points at. Arrows at the hint buttons and the hints icon are
// placed from where those really are, so they keep pointing at them whatever
// the device; the others stand where the slide says.
enum class ArrowTarget { None, RevealButton, BombButton, HintsIcon };

struct TutorialArrow {
    float x = 0, y = 0, rotation = 0; // clockwise degrees; the picture points right
    ArrowTarget target = ArrowTarget::None;
};

// Where a slide's text hangs from its point.
enum class TextAnchor { TopCentre, BottomCentre, Centre };

struct TutorialSlide {
    std::vector<TutorialArrow> arrows;
    TextAnchor anchor = TextAnchor::Centre;
    float x = 0, y = 0;
    float maxWidth = 200;
    bool needsAskFriends = false; // about the ask-friends buttons, which Android has not
};

// The five slides in order; slide n shows the text "tutorial_text_<n>".
[[nodiscard]] const std::array<TutorialSlide, 5>& tutorialSlides();

// The slides shown on this platform, in order (Android skips the one about
// the ask-friends buttons it does not have).
[[nodiscard]] std::vector<int> tutorialSlideNumbers(bool android);

// The tip of a tutorial arrow placed at (x, y) with that rotation.
[[nodiscard]] Point tutorialArrowTip(float x, float y, float rotation);

struct Tutorial : Group, KeyActions {
    std::shared_ptr<Rect> plate;
    std::shared_ptr<Group> slide; // the contents of the slide showing
    int current = 0;              // the number of the slide showing, 1..5
    std::vector<int> order;       // the slides shown, in order
    bool closing = false;
    std::string font;                // the texts' font
    PropertyBag* settings = nullptr; // the sound switch
    const Lang* lang = nullptr;      // the slides' texts
    void showSlide(int n);
    // The slide after the one showing; nullopt on the last.
    [[nodiscard]] std::optional<int> nextSlide() const;
    // Return is a tap: the next slide.
    bool pressDefault() override { return plate && tapMiddleOf(*plate); }
    [[nodiscard]] bool coversBelow() const override { return true; }

private:
    // Where the arrow stands on this screen: aimed at its target when it has one.
    [[nodiscard]] TutorialArrow placed(const TutorialArrow& arrow) const;
};

} // namespace orv
