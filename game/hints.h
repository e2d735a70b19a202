#pragma once
// The hint row's bomb and reveal buttons (the types are in the question
// screen's header). A reveal fixes one right letter on its slot; a bomb takes
// up to three letters that are not in the word off the board.
#include "setup/layers.h"
#include "setup/rules.h"

#include <string>

namespace orv {

struct Lang;

// Name of the timer-manager timer that pops the hint buttons every 5 s.
inline constexpr const char* hintPopperTimer = "hintpopper";

// The round icon of a hint button's picture (100 x 46) ends this far from
// its left edge; the count label keeps to the right of it.
inline constexpr float kHintIconRight = 41;

// The count label of a hint button: the number, or the "get more" text at 0.
struct HintLabel {
    std::string text;
    float size = 24;
};
[[nodiscard]] HintLabel hintLabelFor(const Lang& lang, int count);

// Redraws the count of the question screen's `kind` button, when a question screen is shown: hints
// credited from anywhere (a bonus action, a push message) show at once.
void refreshHintButton(const Layers& layers, HintKind kind);

} // namespace orv
