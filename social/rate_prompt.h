#pragma once
// The rating prompt: a dimming plate over everything and the panel with the
// headline, the message and the three answers.
#include "platform/display.h"
#include "ui/widgets.h"

#include <memory>

namespace orv {

struct RatePrompt : Group {
    std::shared_ptr<Image> fade;  // dims and swallows touches beneath
    std::shared_ptr<Group> panel; // dropped in from above
    std::shared_ptr<Image> plate;
    std::shared_ptr<Group> headline;
    std::shared_ptr<Group> message;
    std::shared_ptr<CaptionButton> rateBtn, notNowBtn, neverBtn;
};

} // namespace orv
