#pragma once
// The short popup that tells the player hints were credited: the hint's
// picture, "X" and the amount, over a plate at the screen centre. The game
// store shows it for every gain that is not silent.
#include "platform/display.h"

#include <memory>
#include <string>

namespace orv {

// `kind` is "bomb" or "reveal" (anything else shows the reveal). Lies above
// everything on the stage, ignores touches and removes itself after 2.6 s.
std::shared_ptr<Group> showPurchasePopup(const std::string& kind = "reveal", int amount = 0);

} // namespace orv
