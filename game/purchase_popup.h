#pragma once
// The short popup that tells the player hints were credited: the hint's
// picture, "X" and the amount, over a plate at the screen centre. The game
// store shows it for every gain that is not silent.
#include "platform/stage/display.h"
#include "setup/rules.h"

#include <memory>
#include <string>

namespace orv {

struct Lang;

// The picture shows `kind`, the texts are `lang`'s in the rules' headline
// font. Lies above everything on the stage, ignores touches and removes
// itself after 2.6 s.
std::shared_ptr<Group> showPurchasePopup(const Rules& rules, const Lang& lang,
                                         HintKind kind = HintKind::Reveal, int amount = 0);

} // namespace orv
