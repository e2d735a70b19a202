#pragma once
// The rating prompt: a dimming plate over everything and the panel with the
// headline, the message and the three answers.
#include "platform/stage/display.h"
#include "ui/key_actions.h"
#include "ui/widgets.h"

#include <memory>

namespace orv {

struct RatePrompt : Group, KeyActions {
    // On the desktop Escape answers "not now"; Return does nothing, so a
    // stray key never sends the player to the store. Nothing beneath takes keys.
    bool pressCancel() override { return notNowBtn && tapMiddleOf(*notNowBtn); }
    bool pressDefault() override { return true; }
    [[nodiscard]] bool coversBelow() const override { return true; }

    std::shared_ptr<Image> fade;  // dims and swallows touches beneath
    std::shared_ptr<Group> panel; // dropped in from above
    std::shared_ptr<Image> plate;
    std::shared_ptr<Group> headline;
    std::shared_ptr<Group> message;
    std::shared_ptr<CaptionButton> rateBtn, notNowBtn, neverBtn;
};

} // namespace orv
